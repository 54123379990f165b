/*
 * Keeps the glide as a position and a step per sample, both in double. A step of zero means "not
 * gliding".
 */
#include "dsp/LinearRamp.h"

namespace dsp {

void LinearRamp::set_sample_freq(float rate) {
    // The remaining distance stays the same, so the step shrinks as the rate grows: 44100 to 88200
    // halves it.
    _step *= double{_sample_freq} / double{rate};
    _sample_freq = rate;
}

void LinearRamp::set_target(float v) {
    // A NaN time counts as no time: jump instead of gliding by NaN.
    const bool glides = (_time == _time) && _time != 0.0f;
    if (!glides) {
        set_value(v);
        return;
    }
    _target = v;
    _value = static_cast<float>(_current);
    _step = (double{v} - _current) / (double{_sample_freq} * double{_time});
}

void LinearRamp::set_value(float v) {
    _value = v;
    _target = v;
    _current = v;
    _step = 0.0;
}

void LinearRamp::jump_to_target() {
    set_value(_target);
}

void LinearRamp::advance(int n) {
    if (_step == 0.0) {
        return;
    }
    _current += n * _step;
    // The product is positive once the position has passed the target, whether rising or falling,
    // so one test serves both directions and prevents overshoot.
    if ((_current - double{_target}) * _step >= 0.0) {
        set_value(_target);
    }
}

} // namespace dsp
