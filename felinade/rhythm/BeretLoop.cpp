/*
 * Splits each block at the gate's closing and at the period's end, so that the Beret's gate
 * switches on the exact sample. Changes of rate, tempo or loop go through update_timing, which
 * derives the sample counts that process compares the position with. restart only resets the
 * position and flag; process opens the Beret's gate when it next sees position 0.
 */
#include "felinade/rhythm/BeretLoop.h"

#include "felinade/rhythm/BeatTiming.h"

#include <algorithm>
#include <cmath>

namespace felinade {

namespace {

constexpr double seconds_per_minute = 60.0;
// Delay of the Beret until the first step sets its own.
constexpr float initial_delay_s = 0.03125f;
// The held loop repeats without loss; the limiter keeps it bounded.
constexpr float held_feedback = 1.0f;

} // namespace

BeretLoop::BeretLoop() {
    _beret.set_delay_time(static_cast<float>(seconds_per_minute / _tempo * _loop));
    _beret.set_held_feedback(held_feedback);
    _beret.set_delay_time(initial_delay_s);
}

void BeretLoop::set_sample_freq(float rate) {
    _sample_freq = rate;
    _beret.set_sample_freq(rate);
    update_timing();
}

void BeretLoop::set_tempo(float tempo) {
    // Read before update_timing overwrites it, because the position is converted to beats at the
    // old tempo: at 44100 Hz, going from 120 to 60 BPM moves 11025 to about 22050.
    const double old_beats_per_sample = _beats_per_sample;
    _tempo = tempo;
    update_timing();
    _position = to_sample_count(_position * old_beats_per_sample * _samples_per_beat);
}

void BeretLoop::set_loop(double loop_beats, double period_beats) {
    _loop = loop_beats;
    _period = period_beats;
    update_timing();
}

void BeretLoop::update_timing() {
    _samples_per_beat = compute_samples_per_beat(_sample_freq, _tempo);
    _beats_per_sample = 1.0 / _samples_per_beat;
    _gate_len = to_sample_count(_loop * _samples_per_beat);
    // At least one sample, so that every period makes progress.
    _period_len = std::max(to_sample_count(_period * _samples_per_beat), std::int32_t{1});
    _beret.set_delay_time(static_cast<float>(seconds_per_minute / _tempo * _loop));
}

void BeretLoop::restart() {
    _gate_open = true;
    _position = 0;
}

void BeretLoop::reset() {
    _beret.clear();
    restart();
}

void BeretLoop::open_gate() {
    _gate_open = true;
    _beret.set_gate(true);
}

void BeretLoop::close_gate() {
    _gate_open = false;
    _beret.set_gate(false);
}

void BeretLoop::process(int offset, int n) {
    int i = 0;
    while (i < n) {
        // Not an equality test, since a shorter period set midway can leave the position beyond
        // the new end.
        if (_position >= _period_len) {
            _position = 0;
            open_gate();
        } else if (_position == 0) {
            open_gate();
        } else if (_position == _gate_len) {
            close_gate();
        }
        int piece = 0;
        if (_position < _gate_len) {
            piece = _gate_len - _position;
        } else if (_position < _period_len) {
            piece = _period_len - _position;
        }
        // With a gate of 11025 and a period of 44100, 512 frames from position 11000 render as 25
        // with the gate open, then 487 with it closed.
        piece = std::min(piece, n - i);
        _beret.process(offset + i, piece);
        i += piece;
        _position += piece;
    }
}

} // namespace felinade
