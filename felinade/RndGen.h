#pragma once

#include <cstdint>

namespace felinade {

// The minimal-standard multiplicative random generator: seed = seed × 16807 mod 2^31 − 1,
// starting from seed 1 and never reseeded, so a fresh generator repeats its sequence.
// Never allocates.
class RndGen {
public:
    virtual ~RndGen() = default;

    // Integer in [0, n − 1]; n ≥ 1.
    std::int32_t next_int(std::int32_t n);
    // 64-bit float in (0, 1).
    double next_unit();
    // Float in [0, 1] clustered around a bend point set by centre; shape 0 gives a plain draw.
    float next_shaped(float centre, float shape);

    std::int32_t get_seed() const { return _seed; }

private:
    void advance();

    std::int32_t _seed = 1;
};

} // namespace felinade
