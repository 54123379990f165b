#pragma once

namespace dsp {

// One first-order all-pass section of the polyphase half-band filters:
// out = (in − prev_out)·coef + prev_in, then the section remembers in and out.
// Unity gain at every frequency, so the two-path sums keep the level at DC. Never allocates.
inline float process_allpass(float coef, float in, float& prev_in, float& prev_out) {
    const float out = (in - prev_out) * coef + prev_in;
    prev_in = in;
    prev_out = out;
    return out;
}

// The same section inside a chain that keeps no previous inputs of its own: a section's previous
// input is the previous output of the section before it. chain_prev enters as this section's
// previous input and leaves as its previous output, the next section's previous input.
[[gnu::always_inline]] inline float process_allpass_chained(float coef, float in, float& chain_prev,
                                                            float& prev_out) {
    const float old_out = prev_out;
    const float out = process_allpass(coef, in, chain_prev, prev_out);
    chain_prev = old_out;
    return out;
}

} // namespace dsp
