#include "felinade/beret/BeretFilterCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace felinade {

namespace {

// Cutoffs are held at or below 0.3 of the oversampled rate. Higher up, resonant and crushed
// settings drive the saturating stages into a runaway that ends in infinities and NaN, which the
// ring would then keep for good. Only base rates under about 16 kHz (where the highest composed
// cutoff, 2^14.25 Hz, exceeds 1.2 times the base rate) ever reach this bound.
constexpr double max_cutoff_ratio = 0.3;
// The finest crush step, so that crush 0 still divides by a finite step.
constexpr float min_crush_step = 1.0f / 1024.0f;
// Threshold of the stages that never fold.
constexpr float inf = std::numeric_limits<float>::infinity();

} // namespace

void BeretFilterCore::set_sample_freq(double rate) {
    _os_freq = static_cast<float>(rate * oversampling);
    update_coefs();
}

void BeretFilterCore::set_cutoff(float freq_hz) {
    _cutoff = freq_hz;
    update_coefs();
}

void BeretFilterCore::set_resonance(float resonance) {
    _resonance = resonance;
    update_coefs();
}

void BeretFilterCore::set_crush(float crush) {
    _crush = crush;
    _q = std::max(crush, min_crush_step);
    _inv_q = 1.0f / _q;
    const float smooth = 1.0f - crush;
    _crush_mix = (1.0f - smooth * smooth * smooth) * 1.5f;
    update_coefs();
}

void BeretFilterCore::clear() {
    _prev_in = 0.0f;
    _state = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
}

void BeretFilterCore::update_coefs() {
    const double v = std::min(double{_cutoff} / double{_os_freq}, max_cutoff_ratio);
    const double r = _resonance;
    _k1 = static_cast<float>(r * 11.0 / (((8.0 * v + 5.0) * v + 6.0) * v + 2.0));
    const double w = 1.0 / std::tan(std::numbers::pi * v);
    const double b = 1.0 / (1.0 + w);
    _b = static_cast<float>(b);
    _a = static_cast<float>((1.0 - w) * b);
    _gain = static_cast<float>(((v - 0.25) * (v - 0.25) * 24.0 + 0.5) * r + (1.0 - r));

    constexpr int fold_stage = 2;
    const float fold = (1.25f - _crush) - _resonance * 0.125f;
    _fold_threshold = Vec4{inf, inf, inf, inf};
    _fold_threshold[fold_stage] = fold;

    // Weights of the expanded stage recursion, from the 32-bit a and b the step list uses.
    constexpr double poly_offset = 0.138671875;
    const double a32 = _a;
    const double b32 = _b;
    const double fb_direct = 1.0 - double{_crush_mix};
    const double fb_steps = double{_crush_mix} * double{_q};
    _k1_lanes = dsp::splat(_k1);
    _k1_offset = dsp::splat(static_cast<float>(poly_offset * _k1));
    _k1_over_q = dsp::splat(static_cast<float>(double{_k1} * _inv_q));
    _k1_offset_over_q = dsp::splat(static_cast<float>(poly_offset * _k1 * _inv_q));
    _fb_direct = dsp::splat(static_cast<float>(fb_direct));
    _fb_steps = dsp::splat(static_cast<float>(fb_steps));
    double b_pow[nbr_stages + 1] = {1.0};
    for (int k = 1; k <= nbr_stages; ++k) {
        b_pow[k] = b_pow[k - 1] * b32;
    }
    for (int k = 0; k < nbr_stages; ++k) {
        _input_weight[k] = static_cast<float>(b_pow[k + 1]);
        _m_weight[k] = static_cast<float>(fb_direct * b_pow[k + 1]);
        _step_weight[k] = static_cast<float>(fb_steps * b_pow[k + 1]);
        _m_weight_s4[k] = static_cast<float>(fb_direct * b_pow[nbr_stages]);
        _step_weight_s4[k] = static_cast<float>(fb_steps * b_pow[nbr_stages]);
        for (int j = 0; j < nbr_stages; ++j) {
            double weight = 0.0;
            if (j == k) {
                weight = -a32;
            } else if (j < k) {
                weight = b_pow[k - j] * (1.0 - a32);
            }
            _sat_weight[j][k] = static_cast<float>(weight);
        }
    }
}

} // namespace felinade
