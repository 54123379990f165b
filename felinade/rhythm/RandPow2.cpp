/*
 * Multiplies a drawn power of two by a factor drawn before it.
 */
#include "felinade/rhythm/RandPow2.h"

#include "dsp/FastPow2.h"

namespace felinade {

namespace {

double draw_factor(RndGen& rnd, Pow2Factor factor) {
    switch (factor) {
    case Pow2Factor::quantized: {
        constexpr double table[] = {1.0, 1.0, 0.75};
        return table[rnd.next_int(3)];
    }
    case Pow2Factor::quantized_thirds: {
        constexpr double table[] = {1.0, 1.0, 0.75, 2.0 / 3.0};
        return table[rnd.next_int(4)];
    }
    case Pow2Factor::plain:
        break;
    }
    return (rnd.next_unit() + 1.0) * 0.5;
}

} // namespace

double rand_pow2(RndGen& rnd, int lo, int hi, Pow2Factor factor) {
    double m = draw_factor(rnd, factor);
    const int e = lo + rnd.next_int(hi - lo + 1);
    // At the lowest exponent a factor under 1 would break the lower bound: lo = -3 with 2/3 would
    // give 1/12 instead of 1/8. Higher exponents stay above it, as factors are at least 0.5.
    if (e == lo && m < 1.0) {
        m = 1.0;
    }
    // Exact: e is an integer.
    return dsp::fast_exp2(static_cast<float>(e)) * m;
}

} // namespace felinade
