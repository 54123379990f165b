#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace felinade {

// Shared timing of the rhythm engine. A step is a quarter beat.
inline constexpr int steps_per_beat = 4;

// Samples per beat at a sample rate (Hz) and tempo (beats per minute), both positive and finite.
// Held within [one sample per step, 2^24]: no absurd rate or tempo can make steps of zero
// samples, or positions within a pattern (at most 8 beats) beyond 2^27 samples.
inline double compute_samples_per_beat(double rate, double tempo) {
    constexpr double seconds_per_minute = 60.0;
    constexpr double max_samples_per_beat = 16777216.0;
    const double spb = rate * seconds_per_minute / tempo;
    if (!(spb > steps_per_beat)) {
        return steps_per_beat;
    }
    return (spb < max_samples_per_beat) ? spb : max_samples_per_beat;
}

// floor(x) as a sample count, saturated to [0, 2^31 − 1]; NaN counts as 0. Positions and
// lengths stay defined even if a tempo or rate outside the guarded range slips through.
inline std::int32_t to_sample_count(double x) {
    constexpr double max_count = std::numeric_limits<std::int32_t>::max();
    if (!(x > 0.0)) {
        return 0;
    }
    return (x < max_count) ? static_cast<std::int32_t>(std::floor(x))
                           : std::numeric_limits<std::int32_t>::max();
}

} // namespace felinade
