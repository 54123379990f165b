/*
 * Recomputes the smoother's two coefficients whenever the rate or time changes; the running state
 * is kept.
 */
#include "dsp/Lowpass1p.h"

#include <cmath>
#include <numbers>

namespace dsp {

void Lowpass1p::set_sample_freq(float rate) {
    _sample_freq = rate;
    update_coefs();
}

void Lowpass1p::set_time(float time) {
    _time = time;
    update_coefs();
}

void Lowpass1p::clear() {
    _x_prev = 0.0;
    _y_prev = 0.0;
}

void Lowpass1p::update_coefs() {
    // rate·time > 2 keeps the angle below π/2, where the tangent is positive and finite.
    const double w = 1.0 / std::tan(std::numbers::pi / (double{_sample_freq} * double{_time}));
    const double b = 1.0 / (1.0 + w);
    _b = static_cast<float>(b);
    // 1 + a equals 2b, so a constant input passes at unity gain.
    _a = static_cast<float>((1.0 - w) * b);
}

} // namespace dsp
