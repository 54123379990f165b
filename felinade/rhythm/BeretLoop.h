#pragma once

#include "felinade/beret/Beret.h"

#include <cstdint>

namespace felinade {

// Gate sequencer around the Beret: opens the gate at the start of every period and closes it
// after the loop length, so the Beret takes in fresh input, then repeats it until the next
// period. The Beret's delay follows the loop length.
//
// Threads: audio thread only. Preconditions: positive finite sample rate and tempo (the effect
// guards them); loop ≤ period, both positive. Only set_sample_freq allocates (the Beret's ring).
class BeretLoop {
public:
    BeretLoop();

    void set_buffers(float* output, const float* input, float* work) {
        _beret.set_buffers(output, input, work);
    }
    void set_vin_rouge(float value) { _beret.set_vin_rouge(value); }
    void set_cutoff(float freq_hz) { _beret.set_cutoff(freq_hz); }
    void set_resonance(float resonance) { _beret.set_resonance(resonance); }
    void set_crush(float crush) { _beret.set_crush(crush); }
    // The position keeps its sample count.
    void set_sample_freq(float rate);
    // Beats per minute; the position keeps its place in beats.
    void set_tempo(float tempo);
    // Gate-open time and period, in beats.
    void set_loop(double loop_beats, double period_beats);
    // Opens the gate and starts a new period.
    void restart();
    // Clears the Beret's state, opens the gate and starts a new period.
    void reset();
    // Renders n ≥ 0 frames at offset of the shared buffers, switching the gate on time.
    void process(int offset, int n);

    const Beret& use_beret() const { return _beret; }
    std::int32_t get_gate_length() const { return _gate_len; }
    std::int32_t get_period_length() const { return _period_len; }
    std::int32_t get_position() const { return _position; }
    bool is_gate_open() const { return _gate_open; }

private:
    void update_timing();
    void open_gate();
    void close_gate();

    Beret _beret;
    float _sample_freq = 44100.0f;
    float _tempo = 120.0f;
    double _samples_per_beat = 22050.0;
    double _beats_per_sample = 1.0 / 22050.0;
    std::int32_t _position = 0;
    double _loop = 0.5;
    std::int32_t _gate_len = 11025;
    double _period = 2.0;
    std::int32_t _period_len = 44100;
    bool _gate_open = true;
};

} // namespace felinade
