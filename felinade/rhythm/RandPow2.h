#pragma once

#include "felinade/RndGen.h"

namespace felinade {

// How rand_pow2 draws the factor of its power of two.
enum class Pow2Factor {
    plain,            // uniform in (0.5, 1)
    quantized,        // 1, 1 or 0.75
    quantized_thirds, // 1, 1, 0.75 or 2/3
};

// A random power of two 2^e, e drawn in [lo, hi] (lo ≤ hi), times a random factor drawn first;
// never below 2^lo. Draws two numbers from rnd. Never allocates.
double rand_pow2(RndGen& rnd, int lo, int hi, Pow2Factor factor);

} // namespace felinade
