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

} // namespace dsp
