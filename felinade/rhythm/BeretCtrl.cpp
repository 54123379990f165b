#include "felinade/rhythm/BeretCtrl.h"

#include "dsp/FastPow2.h"
#include "felinade/rhythm/BeatTiming.h"
#include "felinade/rhythm/PatternComposer.h"

#include <algorithm>
#include <cmath>

namespace felinade {

namespace {

// log2 of the cutoff (Hz) before the first step: about 1 kHz.
constexpr float initial_cutoff_log2 = 10.0f;
// Each pattern is played this many times before the next is composed.
constexpr int plays_per_pattern = 2;
// Patterns last 4 beats (16 steps) or 8 (32 steps).
constexpr int short_pattern_steps = steps_per_beat * 4;

} // namespace

BeretCtrl::BeretCtrl() {
    _cutoff_glide.set_value(initial_cutoff_log2);
}

void BeretCtrl::set_sample_freq(float rate) {
    _sample_freq = rate;
    _cutoff_glide.set_sample_freq(rate);
    _loop.set_sample_freq(rate);
    _samples_per_beat = compute_samples_per_beat(rate, _tempo);
    _beats_per_sample = 1.0 / _samples_per_beat;
}

void BeretCtrl::set_tempo(float tempo) {
    const double old_beats_per_sample = _beats_per_sample;
    _tempo = tempo;
    _loop.set_tempo(tempo);
    _samples_per_beat = compute_samples_per_beat(_sample_freq, tempo);
    _beats_per_sample = 1.0 / _samples_per_beat;
    _pattern_pos = to_sample_count(_pattern_pos * old_beats_per_sample * _samples_per_beat);
}

void BeretCtrl::set_nuclear_power(bool on) {
    const float level = on ? 1.0f : 0.0f;
    // The first value always recomposes, as the effect's start always has; later ones only
    // when the switch moves, so that a host re-sending constant automation every block (or a
    // controller bound to the switch) does not keep the patterns from ever repeating.
    if (_nuclear_set && level == _nuclear_level) {
        return;
    }
    _nuclear_set = true;
    _nuclear_level = level;
    _nuclear_changed = true;
}

void BeretCtrl::reset() {
    _loop.reset();
    _cutoff_glide.jump_to_target();
    _current_step = -1;
    _pattern_pos = 0;
    _cycle_count = 0;
    _new_pattern_needed = true;
}

double BeretCtrl::get_step_end() const {
    return std::floor((_current_step + 1) * _samples_per_beat / steps_per_beat);
}

void BeretCtrl::process(int n) {
    if (_nuclear_changed) {
        compose_pattern(_pattern, _rnd, _nuclear_level);
        _nuclear_changed = false;
    }
    int offset = 0;
    while (offset < n) {
        advance_sequencer();
        _loop.set_cutoff(dsp::fast_exp2(static_cast<float>(_cutoff_glide.get_current())));
        // Never negative: a lower sample rate set mid-step can leave the position past the
        // step's end; the following zero-length pieces walk the sequencer up to it (at most one
        // pattern's steps, after which the position starts again at 0).
        const double left_in_step = std::max(get_step_end() - _pattern_pos, 0.0);
        const int piece = static_cast<int>(std::min(static_cast<double>(n - offset), left_in_step));
        _loop.process(offset, piece);
        _pattern_pos += piece;
        _cutoff_glide.advance(piece);
        offset += piece;
    }
}

void BeretCtrl::advance_sequencer() {
    if (_pattern_pos < get_step_end()) {
        return;
    }
    ++_current_step;
    if (_current_step >= _pattern.get_length()) {
        _current_step = 0;
        _pattern_pos = 0;
        ++_cycle_count;
        if (_cycle_count >= plays_per_pattern) {
            _cycle_count = 0;
            _new_pattern_needed = true;
        }
    }
    if (_new_pattern_needed) {
        _pattern.set_length(short_pattern_steps << _rnd.next_int(2));
        compose_pattern(_pattern, _rnd, _nuclear_level);
        _new_pattern_needed = false;
    }
    trigger_step(_pattern.use_step(_current_step));
}

void BeretCtrl::trigger_step(const PatternStep& step) {
    if (!step.active) {
        return;
    }
    _loop.set_loop(static_cast<float>(step.loop), static_cast<float>(step.period));
    _loop.restart();
    // The glide lasts one period of the step.
    _cutoff_glide.set_time(static_cast<float>(step.period / (_sample_freq * _beats_per_sample)));
    _cutoff_glide.set_value(step.cutoff_start);
    _cutoff_glide.set_target(step.cutoff_end);
    _loop.set_resonance(step.resonance);
    _loop.set_crush(step.crush);
}

} // namespace felinade
