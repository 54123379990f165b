#pragma once

#include "dsp/Vec4.h"

namespace felinade {

// The Beret's nonlinear four-pole low-pass, run at four times the base rate: a saturating
// feedback path (optionally crushed to steps of q), a sign fold on the third stage and four
// soft-clipped one-pole stages.
// Precondition: positive finite base sample rate; resonance and crush in [0, 1]; the rounding
// mode is round-to-nearest. Processing never allocates.
class BeretFilterCore {
public:
    BeretFilterCore() { update_coefs(); }

    // Base sample rate (Hz); the core itself runs at four times it.
    void set_sample_freq(double rate);
    void set_cutoff(float freq_hz);
    void set_resonance(float resonance);
    // 0 (no crushing) … 1 (coarse steps, overshooting feedback).
    void set_crush(float crush);
    void clear();

    // The running states of a run of oversampled samples, held by the caller (in registers)
    // between begin_run and end_run; settings must not change in between.
    struct Run {
        dsp::Vec4 state;
        // Lane 3 of state in all four lanes (see tick).
        dsp::Vec4 s4;
        float prev_in;
    };
    Run begin_run() const { return Run{_state, dsp::splat(_state[nbr_stages - 1]), _prev_in}; }
    // One oversampled sample of a run.
    [[gnu::always_inline]] float process_sample(Run& run, float u) const {
        return tick(run.state, run.s4, run.prev_in, u);
    }
    void end_run(const Run& run) {
        _state = run.state;
        _prev_in = run.prev_in;
    }

    // One oversampled sample.
    float process_sample(float u) {
        Run run = begin_run();
        const float out = process_sample(run, u);
        end_run(run);
        return out;
    }
    // Filters n oversampled samples in place; the states stay in registers for the whole run.
    void process_block(float* data, int n) {
        Run run = begin_run();
        for (int k = 0; k < n; ++k) {
            data[k] = process_sample(run, data[k]);
        }
        end_run(run);
    }

    float get_cutoff() const { return _cutoff; }
    // Step of the crushed feedback and the mix towards it.
    float get_crush_step() const { return _q; }
    float get_crush_mix() const { return _crush_mix; }

    static constexpr int oversampling = 4;
    static constexpr int nbr_stages = 4;

private:
    // The four stage states travel together in one vector register (s1 in lane 0).
    using Vec4 = dsp::Vec4;

    void update_coefs();
    // s4 holds lane 3 of state in all four lanes, so that the feedback chain needs no lane
    // extraction.
    [[gnu::always_inline]] float tick(Vec4& state, Vec4& s4, float& prev_in, float u) const;

    // Largest magnitude the soft clip is evaluated at (see tick).
    static constexpr float sat_limit = 3.0f;

    static Vec4 clip4(Vec4 z) {
        return dsp::min4(dsp::max4(z, dsp::splat(-1.0f)), dsp::splat(1.0f));
    }

    float _os_freq = 44100.0f * oversampling;
    float _cutoff = 4000.0f;
    float _resonance = 0.4f;
    float _crush = 0.0f;
    float _prev_in = 0.0f;
    Vec4 _state = {0.0f, 0.0f, 0.0f, 0.0f};
    float _a = 0.0f;
    float _b = 0.0f;
    float _k1 = 0.0f;
    float _gain = 1.0f;
    float _q = 1.0f;
    float _inv_q = 1.0f;
    float _crush_mix = 0.0f;

    // Derived coefficients that keep the feedback chain of tick short (see there), each in all
    // four lanes so that tick reads them as they are instead of broadcasting them every sample.
    Vec4 _k1_lanes{};                   // k1
    Vec4 _k1_offset{};                  // 0.138671875 · k1
    Vec4 _k1_over_q{};                  // k1 / q
    Vec4 _k1_offset_over_q{};           // 0.138671875 · k1 / q
    Vec4 _fb_direct = dsp::splat(1.0f); // 1 − crush mix: weight of m in the feedback
    Vec4 _fb_steps{};                   // crush mix · q: weight of the rounded steps
    Vec4 _fold_threshold{};             // θ in the lane of s3, +∞ in the others
    Vec4 _input_weight{};               // b^k for state k
    Vec4 _sat_weight[nbr_stages] = {};  // column j: how S(j) enters each new state
    Vec4 _m_weight{};                   // (1 − c)·b^k
    Vec4 _step_weight{};                // c·q·b^k
    Vec4 _m_weight_s4{};                // lane 3 of _m_weight in every lane
    Vec4 _step_weight_s4{};             // lane 3 of _step_weight in every lane
};

// The step list of one oversampled sample, in order:
//   t = clip(s4 + 0.125); p = ((|t| − t²) + 1)·t − 0.138671875; m = p·k1;
//   qm = round(m / q)·q; fb = m + c·(qm − m); x = u − fb;
//   fold s3 when |s3| > θ; S1…S4 = sat(s1…s4) from the previous states (each held to ±3);
//   s1 = (x + x_prev)·b − S1·a; s(k) = (s(k−1) + S(k−1))·b − S(k)·a; out = s4·gain.
// Written this way the four stages sit one after the other on the sample-to-sample chain behind
// the feedback. Expanding the stage recursion, each new state is a linear combination
//   s(k) = (u + x_prev)·b^k + Σ_j M(k,j)·S(j) − m·(1 − c)·b^k − round(m / q)·q·c·b^k,
// with M(k,k) = −a and M(k,j) = b^(k−j)·(1 − a) for j < k. That leaves two loops from one
// sample's states to the next: the feedback chain (polynomial, rounding and two multiply-adds
// on the previous s4) and the saturations with their weighted sums, which read all four
// previous states. The second is the longer one and sets the pace, so it is kept short: the
// clip is taken from the state itself (clipping to [−3, 3] first changes nothing there), and
// since sat is odd the fold is applied to S3 after the saturation instead of to s3 before it;
// both give the same bits. m/q is evaluated directly from t (with k1/q) rather than after m,
// and the rounding to an integer uses the 1.5·2^23 shift, exact for |m/q| < 2^22 (resonance
// ≤ 1 keeps it below 6400).
inline float BeretFilterCore::tick(Vec4& state, Vec4& s4, float& prev_in, float u) const {
    // The saturated previous states and their weighted sums.
    const Vec4 s = state;
    // The soft clip z - (z - clip(z))·|z - clip(z)| / 2 turns back towards 0 past |z| = 2 and
    // falls without bound past 3, which lets a loud input drive the stages into a runaway to
    // infinity and NaN. Its argument is held to [-3, 3], where the curve is back at ±1.
    const Vec4 bounded = dsp::min4(dsp::max4(s, dsp::splat(-sat_limit)), dsp::splat(sat_limit));
    const Vec4 over = bounded - clip4(s);
    const Vec4 sat =
        dsp::flip_sign4(bounded - (0.5f * over) * dsp::abs4(over), dsp::abs4(s) > _fold_threshold);
    const Vec4 base = (u + prev_in) * _input_weight +
                      ((dsp::splat(sat[0]) * _sat_weight[0] + dsp::splat(sat[1]) * _sat_weight[1]) +
                       (dsp::splat(sat[2]) * _sat_weight[2] + dsp::splat(sat[3]) * _sat_weight[3]));

    // The feedback chain, computed in all four lanes at once (they hold the same value) so
    // that no value has to change registers on the way.
    const Vec4 t = clip4(s4 + 0.125f);
    const Vec4 bend = dsp::abs4(t) - t * t;
    const Vec4 tk = t * _k1_lanes;
    const Vec4 tkq = t * _k1_over_q;
    const Vec4 m = bend * tk + (tk - _k1_offset);
    const Vec4 m_over_q = bend * tkq + (tkq - _k1_offset_over_q);
    constexpr float round_shift = 12582912.0f; // 1.5·2^23
    const Vec4 steps = (m_over_q + round_shift) - round_shift;
    const Vec4 fb_weighted = m * _m_weight + steps * _step_weight;

    state = base - fb_weighted;
    s4 = dsp::splat(base[nbr_stages - 1]) - (m * _m_weight_s4 + steps * _step_weight_s4);
    const Vec4 fb = m * _fb_direct + steps * _fb_steps;
    prev_in = u - fb[0];
    return state[nbr_stages - 1] * _gain;
}

} // namespace felinade
