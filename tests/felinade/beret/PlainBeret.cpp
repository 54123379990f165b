#include "tests/felinade/beret/PlainBeret.h"

#include "dsp/FastPow2.h"
#include "dsp/HalfbandDesign.h"
#include "dsp/Vec4.h"

#include <algorithm>
#include <vector>

namespace felinade::reference {

namespace {

// Both half-band designs reject images by 69 dB; the wide one (3 coefficients) serves the
// inner stage between 2× and 4×, the steep one (8 coefficients) the base-rate stage.
constexpr double halfband_attenuation_db = 69.0;
constexpr double halfband_wide_transition = 0.2;
constexpr double halfband_steep_transition = 0.01;

// Below this Vin Rouge the drive falls linearly to 0 instead of exponentially.
constexpr float drive_knee = 0.0625f;

} // namespace

PlainBeret::PlainBeret() {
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

void PlainBeret::set_buffers(float* output, const float* input, float* work) {
    _output = output;
    _input = input;
    _work = work;
    update_feedback();
}

void PlainBeret::set_sample_freq(float rate) {
    _sample_freq = rate;
    _core.set_sample_freq(rate);
    _dc_killer.set_sample_freq(rate);
    _limiter.set_sample_freq(rate);
    _delay.set_sample_freq(rate);
    _delay.set_delay_time(_delay_time);
}

void PlainBeret::set_delay_time(float time_s) {
    _delay_time = time_s;
    _delay.set_delay_time(time_s);
}

void PlainBeret::set_held_feedback(float feedback) {
    _held_feedback = feedback;
    update_feedback();
}

void PlainBeret::set_gate(bool open) {
    _gate_open = open;
    update_feedback();
}

void PlainBeret::set_vin_rouge(float value) {
    _vin_rouge = value;
    // 2^(12v − 4): from 1/16 at the knee to 256 at 1; linear to 0 below the knee, where both
    // forms meet.
    constexpr float knee_slope = 16.0f;
    _drive = (value >= drive_knee) ? dsp::fast_exp2(12.0f * value - 4.0f)
                                   : dsp::fast_exp2(-3.25f) * knee_slope * value;
    update_feedback();
}

void PlainBeret::clear() {
    _core.clear();
    _dc_killer.clear();
    _limiter.clear();
}

void PlainBeret::update_feedback() {
    _delay.set_feedback(_gate_open ? _vin_rouge : _held_feedback);
}

void PlainBeret::render_chunk(float* out, const float* in, int n) {
    constexpr int os = BeretFilterCore::oversampling;
    // The delay reads never reach the frames of this chunk, so the whole chunk can be read first.
    for (int i = 0; i < n; ++i) {
        _base[i] = in[i] + _delay.read(i);
    }
    _up1.process_block(_twice, _base, n);
    _up2.process_block(_oversampled, _twice, 2 * n);
    _core.process_block(_oversampled, os * n);
    _down1.process_block(_twice, _oversampled, 2 * n);
    _down2.process_block(_base, _twice, n);
    // The DC remover runs inside the limiter's smoothing loop, so that the two recursions
    // overlap; a local copy keeps its state in registers.
    dsp::DcKiller1 dc_killer = _dc_killer;
    _limiter.process_block(_base, n, [&dc_killer](float y) { return dc_killer.process_sample(y); });
    _dc_killer = dc_killer;
    for (int i = 0; i < n; ++i) {
        _delay.write(_base[i]);
        out[i] = _base[i];
    }
}

void PlainBeret::process(int offset, int n) {
    if (n <= 0) {
        return;
    }
    const float* source = _input + offset;
    if (!_gate_open) {
        float* work = _work + offset;
        // Clipped without branches: driven noise crosses the limits at random.
        const dsp::Vec4 lo = dsp::splat(drive_min);
        const dsp::Vec4 hi = dsp::splat(drive_max);
        for (int i = 0; i < n; ++i) {
            work[i] = dsp::min4(dsp::max4(dsp::splat(source[i] * _drive), lo), hi)[0];
        }
        source = work;
    }
    float* out = _output + offset;
    // A chunk must not read what it writes itself: shorter than the delay's closest tap.
    const int max_chunk = std::clamp(_delay.get_min_lag(), 1, chunk_frames);
    for (int done = 0; done < n;) {
        const int len = std::min(max_chunk, n - done);
        render_chunk(out + done, source + done, len);
        done += len;
    }
}

} // namespace felinade::reference
