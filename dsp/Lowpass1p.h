#pragma once

namespace dsp {

// One-pole smoother with a corner at 1/time Hz (bilinear transform), states in 64-bit floats
// so that tiny mean squares stay normal numbers.
// Precondition: positive finite sample rate and time with rate·time > 2. Never allocates.
class Lowpass1p {
public:
    Lowpass1p() { update_coefs(); }

    void set_sample_freq(float rate);
    // Time constant in seconds; the corner lies at 1/time Hz.
    void set_time(float time);
    void clear();

    double process_sample(double x) {
        const double y = (x + _x_prev) * double{_b} - double{_a} * _y_prev;
        _x_prev = x;
        _y_prev = y;
        return y;
    }

private:
    void update_coefs();

    float _sample_freq = 44100.0f;
    float _time = 0.03f;
    float _b = 0.0f;
    float _a = 0.0f;
    double _x_prev = 0.0;
    double _y_prev = 0.0;
};

} // namespace dsp
