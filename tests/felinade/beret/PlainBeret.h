#pragma once

#include "dsp/DcKiller1.h"
#include "dsp/Downsampler2x.h"
#include "dsp/LimiterRms1p.h"
#include "dsp/Upsampler2x.h"
#include "felinade/beret/BeretDelayLine.h"
#include "felinade/beret/BeretFilterCore.h"

namespace felinade::reference {

// The Beret as it rendered before its passes were pipelined: each pass (delay read, the two
// upsamplers, the filter core, the two downsamplers, DC remover and limiter, ring write) runs
// over a whole chunk of up to 64 frames before the next starts. Kept as the model the shipping
// Beret must match bit for bit, and as the "before" side of the paired benchmarks.
class PlainBeret {
public:
    PlainBeret();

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
    // Renders n ≥ 0 frames at offset; n = 0 renders nothing.
    void process(int offset, int n);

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

private:
    void update_feedback();
    void render_chunk(float* out, const float* in, int n);

    // Frames rendered stage by stage: each stage runs over the whole chunk so that its work
    // overlaps within the stage instead of waiting on the filter core's chain.
    static constexpr int chunk_frames = 64;

    BeretDelayLine _delay;
    BeretFilterCore _core;
    dsp::Upsampler2x<8> _up1;
    dsp::Upsampler2x<3> _up2;
    dsp::Downsampler2x<3> _down1;
    dsp::Downsampler2x<8> _down2;
    dsp::DcKiller1 _dc_killer;
    dsp::LimiterRms1p _limiter;
    float _sample_freq = 44100.0f;
    float* _output = nullptr;
    const float* _input = nullptr;
    float* _work = nullptr;
    float _held_feedback = 0.75f;
    float _delay_time = 0.375f;
    float _vin_rouge = 0.0f;
    float _drive = 0.0f;
    bool _gate_open = false;
    // Scratch of one chunk at the base, twice and four times the rate.
    float _base[chunk_frames] = {};
    float _twice[chunk_frames * 2] = {};
    float _oversampled[chunk_frames * BeretFilterCore::oversampling] = {};
};

} // namespace felinade::reference
