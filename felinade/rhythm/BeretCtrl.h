#pragma once

#include "dsp/LinearRamp.h"
#include "felinade/RndGen.h"
#include "felinade/rhythm/BeretLoop.h"
#include "felinade/rhythm/Pattern.h"

#include <cstdint>

namespace felinade {

// The rhythm engine: composes random patterns of 16 or 32 steps (a quarter beat each), plays
// each twice, and at every active step reconfigures the Beret through its loop: loop length and
// period, cutoff glide, resonance and crush.
//
// Threads: audio thread only, settings between calls to process. Preconditions: positive finite
// sample rate and tempo (the effect guards them; tempo 60 … 240 in use); buffers set before
// process and holding at least n floats. Only set_sample_freq allocates (the Beret's ring);
// process, composition included, never allocates and ends in a bounded number of pieces.
class BeretCtrl {
public:
    BeretCtrl();

    // output: the Beret's output; input: the mono send; work: scratch of the same size.
    void set_buffers(float* output, const float* input, float* work) {
        _loop.set_buffers(output, input, work);
    }
    void set_sample_freq(float rate);
    // Beats per minute; the pattern keeps its place in beats.
    void set_tempo(float tempo);
    void set_vin_rouge(float value) { _loop.set_vin_rouge(value); }
    // Recomposes the current pattern in place at the next process call.
    void set_nuclear_power(bool on);
    // Clears the Beret, forgets the pattern: the next process composes one and starts at step 0.
    void reset();
    // Renders n ≥ 0 frames into the output buffer.
    void process(int n);

    const Pattern& use_pattern() const { return _pattern; }
    const BeretLoop& use_loop() const { return _loop; }
    std::int32_t get_current_step() const { return _current_step; }
    std::int32_t get_pattern_pos() const { return _pattern_pos; }
    double get_samples_per_beat() const { return _samples_per_beat; }
    // log2 of the cutoff (Hz) the Beret gets at the start of the next piece.
    double get_cutoff_log2() const { return _cutoff_glide.get_current(); }

private:
    void advance_sequencer();
    void trigger_step(const PatternStep& step);
    // Sample count (from the pattern start) at which the current step ends.
    double get_step_end() const;

    BeretLoop _loop;
    float _sample_freq = 44100.0f;
    float _tempo = 120.0f;
    double _samples_per_beat = 10000.0;
    double _beats_per_sample = 0.0001;
    std::int32_t _pattern_pos = 0;
    std::int32_t _current_step = -1;
    Pattern _pattern;
    std::int32_t _cycle_count = 0;
    bool _new_pattern_needed = true;
    bool _nuclear_changed = false;
    float _nuclear_level = 0.0f;
    dsp::LinearRamp _cutoff_glide;
    RndGen _rnd;
};

} // namespace felinade
