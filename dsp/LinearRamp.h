#pragma once

namespace dsp {

// Linear glide of a value towards a target over a set time; advanced in whole pieces of samples.
// Precondition: positive finite sample rate. Never allocates.
class LinearRamp {
public:
    // Glide time in seconds for the next set_target; 0 makes set_target jump.
    void set_time(float time) { _time = time; }
    // Keeps the glide's speed in seconds when the rate changes mid-glide.
    void set_sample_freq(float rate);
    // Starts a glide from the current value to v over the glide time (or jumps when it is 0).
    void set_target(float v);
    // Jumps to v at once and stops any glide.
    void set_value(float v);
    // Ends the glide where it was heading.
    void jump_to_target();
    // Moves n samples along the glide; arrives exactly on the target.
    void advance(int n);

    // Current position of the glide.
    double get_current() const { return _current; }
    // Value at the start of the glide, or the target once arrived.
    float get_value() const { return _value; }
    float get_target() const { return _target; }
    bool is_gliding() const { return _step != 0.0; }

private:
    float _time = 0.1f;
    float _sample_freq = 44100.0f;
    float _value = 0.0f;
    float _target = 0.0f;
    double _current = 0.0;
    double _step = 0.0;
};

} // namespace dsp
