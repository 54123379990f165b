#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dsp {

// Maximum and selection that compile to straight-line code. Compilers often turn std::max and
// ternaries into branches, which mispredict on audio and stall the recursive filters that use
// these helpers.

// a or b, whichever is greater; b when a is NaN.
inline double max_d(double a, double b) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
#else
    return (a > b) ? a : b;
#endif
}

// a when pick_a is true, else b.
inline double select_d(bool pick_a, double a, double b) {
    const std::uint64_t mask = ~(static_cast<std::uint64_t>(pick_a) - 1U);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) |
                                 (std::bit_cast<std::uint64_t>(b) & ~mask));
}

} // namespace dsp
