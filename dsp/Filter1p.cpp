/*
 * Turns the analog prototype into the three digital coefficients that process_sample uses. Each
 * setter reruns update_coefs, so they may come in any order; none touches the two state values,
 * which only clear() zeroes here.
 */
#include "dsp/Filter1p.h"

#include <cmath>
#include <numbers>

namespace dsp {

void Filter1p::set_prototype(float b0, float b1, float a0, float a1) {
    _b0 = b0;
    _b1 = b1;
    _a0 = a0;
    _a1 = a1;
    update_coefs();
}

void Filter1p::set_sample_freq(float rate) {
    _sample_freq = rate;
    update_coefs();
}

void Filter1p::set_cutoff(float freq) {
    _cutoff = freq;
    update_coefs();
}

void Filter1p::clear() {
    _x_prev = 0.0f;
    _y_prev = 0.0f;
}

void Filter1p::update_coefs() {
    // Bilinear transform with s = k·(1 − z⁻¹)/(1 + z⁻¹), k pre-warped to the cutoff.
    const double k = 1.0 / std::tan(std::numbers::pi * double{_cutoff} / double{_sample_freq});
    // g scales the denominator's leading term to 1, so it needs no storage. With the prototype (0,
    // 1, 1, 1), b0z = k/(1 + k) and b1z = −b0z: a constant input cancels.
    const double g = 1.0 / (_a0 + _a1 * k);
    _b0z = static_cast<float>((_b0 + _b1 * k) * g);
    _b1z = static_cast<float>((_b0 - _b1 * k) * g);
    _a1z = static_cast<float>((_a0 - _a1 * k) * g);
}

} // namespace dsp
