#pragma once

#include <vector>

namespace dsp {

// Halves the sample rate with a two-path polyphase all-pass half-band filter.
// Processing operations never allocate and may run on the audio thread.
class Downsampler2xInterface {
public:
    virtual ~Downsampler2xInterface() = default;

    // Takes the first coefficients of the list (as many as the filter has; missing ones keep
    // their value). Even indices go to the path fed by the second sample of each pair.
    virtual void set_coefs(const std::vector<double>& coefs) = 0;
    // Reads as many floats as the filter has coefficients; returns that number.
    virtual int set_coefs(const float* coefs) = 0;
    // Two consecutive input samples (s0 first) in, one output sample out.
    virtual float process_sample(float s0, float s1) = 0;
    // Writes nbr_out outputs from 2·nbr_out inputs; nbr_out ≥ 0.
    virtual void process_block(float* out, const float* in, int nbr_out) = 0;
    virtual void clear_buffers() = 0;
    // False when an output state is subnormal or negative zero, true otherwise.
    virtual bool check_state() const = 0;
};

} // namespace dsp
