#pragma once

#include <cstdint>

namespace felinade {

// The minimal-standard multiplicative random generator: seed = seed × 16807 mod 2^31 − 1,
// starting from seed 1 and never reseeded, so a fresh generator repeats its sequence.
// Every draw advances the seed once. Never allocates; any thread, one at a time.
class RndGen {
public:
    virtual ~RndGen() = default;

    // Integer in [0, n − 1] for n ≥ 1; a count n ≤ 0 answers 0 (the seed still advances).
    std::int32_t next_int(std::int32_t n);
    // 64-bit float in (0, 1): the new seed times 2^−31.
    double next_unit();
    // Float in [0, 1] clustered around the bend point of centre (see bend_point); shape
    // blends between the plain draw (0 or less) and the fully bent one (1).
    float next_shaped(float centre, float shape);

    // The point where the bent draw of next_shaped is flat: 0.5 for centre 0.5, towards 0
    // or 1 for centres near 0 or 1. centre in [0, 1].
    static double bend_point(float centre);
    // The shaping of next_shaped applied to a given plain draw u in [0, 1].
    static float shape_unit(float u, float centre, float shape);

    std::int32_t get_seed() const { return _seed; }

private:
    void advance();

    std::int32_t _seed = 1;
};

} // namespace felinade
