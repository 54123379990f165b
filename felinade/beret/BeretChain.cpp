#include "felinade/beret/BeretChain.h"

#include "dsp/FastPow2.h"
#include "dsp/HalfbandDesign.h"
#include "dsp/Vec4.h"

#include <vector>

namespace felinade {

namespace {

// Both half-band designs reject images by 69 dB; the wide one (3 coefficients) serves the
// inner stage between 2× and 4×, the steep one (8 coefficients) the base-rate stage.
constexpr double halfband_attenuation_db = 69.0;
constexpr double halfband_wide_transition = 0.2;
constexpr double halfband_steep_transition = 0.01;

// Below this Vin Rouge the drive falls linearly to 0 instead of exponentially.
constexpr float drive_knee = 0.0625f;

} // namespace

BeretChain::BeretChain() {
    std::vector<double> coefs;
    dsp::compute_halfband_coefs(coefs, halfband_attenuation_db, halfband_steep_transition);
    _up1.set_coefs(coefs);
    _down2.set_coefs(coefs);
    dsp::compute_halfband_coefs(coefs, halfband_attenuation_db, halfband_wide_transition);
    _up2.set_coefs(coefs);
    _down1.set_coefs(coefs);

    _limiter.set_level(limiter_level);
    _limiter.set_threshold(limiter_threshold);
    _limiter.set_time(limiter_time_s);
    set_sample_freq(_sample_freq);
    set_vin_rouge(_vin_rouge);
}

void BeretChain::set_buffers(float* output, const float* input, float* work) {
    _output = output;
    _input = input;
    _work = work;
    update_feedback();
}

void BeretChain::set_sample_freq(float rate) {
    _sample_freq = rate;
    _core.set_sample_freq(rate);
    _dc_killer.set_sample_freq(rate);
    _limiter.set_sample_freq(rate);
    _delay.set_sample_freq(rate);
    _delay.set_delay_time(_delay_time);
}

void BeretChain::set_delay_time(float time_s) {
    _delay_time = time_s;
    _delay.set_delay_time(time_s);
}

void BeretChain::set_held_feedback(float feedback) {
    _held_feedback = feedback;
    update_feedback();
}

void BeretChain::set_gate(bool open) {
    _gate_open = open;
    update_feedback();
}

void BeretChain::set_vin_rouge(float value) {
    _vin_rouge = value;
    // 2^(12v − 4): from 1/16 at the knee to 256 at 1; linear to 0 below the knee, where both
    // forms meet.
    constexpr float knee_slope = 16.0f;
    _drive = (value >= drive_knee) ? dsp::fast_exp2(12.0f * value - 4.0f)
                                   : dsp::fast_exp2(-3.25f) * knee_slope * value;
    update_feedback();
}

void BeretChain::clear() {
    _core.clear();
    _dc_killer.clear();
    _limiter.clear();
}

void BeretChain::update_feedback() {
    _delay.set_feedback(_gate_open ? _vin_rouge : _held_feedback);
}

const float* BeretChain::prepare_input(int offset, int n) {
    const float* source = _input + offset;
    if (_gate_open) {
        return source;
    }
    float* work = _work + offset;
    // Clipped without branches: driven noise crosses the limits at random.
    const dsp::Vec4 lo = dsp::splat(drive_min);
    const dsp::Vec4 hi = dsp::splat(drive_max);
    for (int i = 0; i < n; ++i) {
        work[i] = dsp::min4(dsp::max4(dsp::splat(source[i] * _drive), lo), hi)[0];
    }
    return work;
}

} // namespace felinade
