#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace resources::recordings {

// Deterministic random source of one recording: xoshiro256** seeded through SplitMix64 from a
// hash of the recording's name. Every draw uses integer arithmetic or IEEE-exact operations,
// so a name gives the same numbers on every machine and standard library.
class Random {
public:
    explicit Random(std::string_view name);

    std::uint64_t next_u64();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [lo, hi).
    double range(double lo, double hi);
    // Log-uniform in [lo, hi): for frequencies and durations, lo > 0.
    double log_range(double lo, double hi);
    // Approximately standard normal (sum of four uniforms, scaled), bounded by +-3.5.
    double gauss();
    // True with probability p.
    bool chance(double p);
    // Index drawn with the given relative weights.
    int pick(std::initializer_list<double> weights);
    // Integer in [lo, hi].
    int integer(int lo, int hi);

private:
    std::uint64_t _s[4];
};

} // namespace resources::recordings
