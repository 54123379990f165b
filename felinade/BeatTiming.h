#pragma once

namespace felinade {

// Shared timing of the rhythm engine. A step is a quarter beat.
inline constexpr int steps_per_beat = 4;

// Samples per beat at a sample rate (Hz) and tempo (beats per minute), both positive and finite.
// Never below one sample per step, so that no absurd rate can make steps of zero samples.
inline double compute_samples_per_beat(double rate, double tempo) {
    constexpr double seconds_per_minute = 60.0;
    const double spb = rate * seconds_per_minute / tempo;
    return (spb > steps_per_beat) ? spb : double{steps_per_beat};
}

} // namespace felinade
