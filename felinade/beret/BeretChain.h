#pragma once

#include "dsp/DcKiller1.h"
#include "dsp/Downsampler2x.h"
#include "dsp/LimiterRms1p.h"
#include "dsp/Upsampler2x.h"
#include "felinade/beret/BeretDelayLine.h"
#include "felinade/beret/BeretFilterCore.h"

namespace felinade {

// The parts of the Beret's loop and the settings that steer them: the delay line, the two
// upsamplers, the filter core, the two downsamplers, the DC remover and the limiter, with the
// gate, drive and feedback rules. The Beret (Beret.h) renders through them; this class holds no
// rendering of its own, so that a second renderer (the tests' stage-by-stage model) can share
// every setting with it.
//
// Threads: everything runs on the audio thread, settings between calls to process.
// Preconditions (the effect guards them): positive finite sample rate, in practice 8 kHz and up
// (below a few hundred hertz the DC remover and the limiter have no valid design); resonance
// and crush in [0, 1]; input samples finite: a NaN or infinity would stay in the ring. The caller
// adds its anti-denormal offsets to the input. The constructor and set_sample_freq allocate (the
// ring, about 2 MB at 44.1 or 48 kHz); nothing else allocates.
class BeretChain {
public:
    BeretChain();

    // The shared buffers: process(offset, n) reads input[offset …], writes output[offset …] and
    // uses work[offset …] as scratch. They must hold offset + n floats.
    void set_buffers(float* output, const float* input, float* work);
    // Clears the ring (see BeretDelayLine) and re-applies the delay time.
    void set_sample_freq(float rate);
    void set_delay_time(float time_s);
    void set_cutoff(float freq_hz) { _core.set_cutoff(freq_hz); }
    void set_resonance(float resonance) { _core.set_resonance(resonance); }
    void set_crush(float crush) { _core.set_crush(crush); }
    // Feedback while the gate is closed.
    void set_held_feedback(float feedback);
    void set_gate(bool open);
    // 0 … 1: feedback while the gate is open, input drive (1/16 … 256) while it is closed.
    void set_vin_rouge(float value);
    // Zeroes the filter core, the DC remover and the limiter; the ring keeps the last loop.
    void clear();

    bool is_gate_open() const { return _gate_open; }
    float get_drive() const { return _drive; }
    const BeretDelayLine& use_delay_line() const { return _delay; }
    const BeretFilterCore& use_core() const { return _core; }

    // Output RMS that the limiter holds the loop to, and its mean-square threshold.
    static constexpr float limiter_level = 0.75f;
    static constexpr float limiter_threshold = limiter_level * limiter_level;
    static constexpr float limiter_time_s = 0.03f;
    // Range of the driven input while the gate is closed.
    static constexpr float drive_min = -1.25f;
    static constexpr float drive_max = 1.0f;

protected:
    // The n samples at offset that enter the loop: the input as it is while the gate is open,
    // the driven and limited input (in the work buffer) while it is closed.
    const float* prepare_input(int offset, int n);
    float* use_output(int offset) const { return _output + offset; }

    // The parts of the loop, in the order a frame passes them; a renderer advances their states.
    BeretDelayLine _delay;
    dsp::Upsampler2x<8> _up1;
    dsp::Upsampler2x<3> _up2;
    BeretFilterCore _core;
    dsp::Downsampler2x<3> _down1;
    dsp::Downsampler2x<8> _down2;
    dsp::DcKiller1 _dc_killer;
    dsp::LimiterRms1p _limiter;

private:
    void update_feedback();

    float _sample_freq = 44100.0f;
    float* _output = nullptr;
    const float* _input = nullptr;
    float* _work = nullptr;
    float _held_feedback = 0.75f;
    float _delay_time = 0.375f;
    float _vin_rouge = 0.0f;
    float _drive = 0.0f;
    bool _gate_open = false;
};

} // namespace felinade
