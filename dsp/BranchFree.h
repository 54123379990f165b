#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DSP_BRANCH_FREE_SSE2 1
#endif

namespace dsp {

// Minimum, maximum, clipping and selection that compile to straight-line code. Compilers often
// turn std::min/std::max and ternaries into branches, which mispredict on audio and stall the
// recursive filters that use these helpers. NaN handling: min_f/max_f return b when a is NaN.

inline float min_f(float a, float b) {
#if defined(DSP_BRANCH_FREE_SSE2)
    return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b)));
#else
    return (a < b) ? a : b;
#endif
}

inline float max_f(float a, float b) {
#if defined(DSP_BRANCH_FREE_SSE2)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b)));
#else
    return (a > b) ? a : b;
#endif
}

inline double max_d(double a, double b) {
#if defined(DSP_BRANCH_FREE_SSE2)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
#else
    return (a > b) ? a : b;
#endif
}

// z limited to [lo, hi]; lo ≤ hi.
inline float clip_f(float z, float lo, float hi) {
    return min_f(max_f(z, lo), hi);
}

// x with its sign flipped when flip is true.
inline float flip_sign_if(float x, bool flip) {
    constexpr int sign_shift = 31;
    const std::uint32_t sign = static_cast<std::uint32_t>(flip) << sign_shift;
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) ^ sign);
}

// a when pick_a is true, else b.
inline double select_d(bool pick_a, double a, double b) {
    const std::uint64_t mask = ~(static_cast<std::uint64_t>(pick_a) - 1U);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) |
                                 (std::bit_cast<std::uint64_t>(b) & ~mask));
}

} // namespace dsp
