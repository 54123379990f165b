#pragma once

namespace dsp {

// First-order filter made from an analog prototype H(s) = (b0 + b1·s) / (a0 + a1·s), normalised
// to a corner of 1 rad/s, by the bilinear transform warped at the cutoff.
// Precondition: positive finite sample rate; cutoff in (0, rate/2). Processing never allocates.
class Filter1p {
public:
    void set_prototype(float b0, float b1, float a0, float a1);
    void set_sample_freq(float rate);
    void set_cutoff(float freq);
    void clear();

    float process_sample(float x) {
        const float y = _b0z * x + _b1z * _x_prev - _a1z * _y_prev;
        _x_prev = x;
        _y_prev = y;
        return y;
    }

private:
    void update_coefs();

    float _b0z = 1.0f;
    float _b1z = 0.0f;
    float _a1z = 0.0f;
    float _x_prev = 0.0f;
    float _y_prev = 0.0f;
    float _b0 = 1.0f;
    float _b1 = 1.0f;
    float _a0 = 1.0f;
    float _a1 = 1.0f;
    float _sample_freq = 44100.0f;
    float _cutoff = 1000.0f;
};

} // namespace dsp
