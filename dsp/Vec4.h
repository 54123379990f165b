#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dsp {

// Four floats in one vector register (GCC and Clang vector extensions), for filters whose
// states advance together. Arithmetic operators work lane by lane; a scalar operand is
// broadcast.
using Vec4 = float __attribute__((vector_size(16)));
using Mask4 = std::int32_t __attribute__((vector_size(16)));

inline Vec4 splat(float x) {
    return Vec4{x, x, x, x};
}

// Lane-wise minimum and maximum as single instructions: compilers turn the equivalent ternaries
// into compare-and-blend sequences when one side is a constant.
inline Vec4 min4(Vec4 a, Vec4 b) {
#if defined(__SSE2__)
    return _mm_min_ps(a, b);
#else
    return (a < b) ? a : b;
#endif
}

inline Vec4 max4(Vec4 a, Vec4 b) {
#if defined(__SSE2__)
    return _mm_max_ps(a, b);
#else
    return (a > b) ? a : b;
#endif
}

inline Vec4 abs4(Vec4 v) {
    constexpr std::int32_t magnitude_bits = 0x7FFFFFFF;
#if defined(__SSE2__)
    // A float-domain AND: integer logic on float data costs a bypass delay on some cores.
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(magnitude_bits)));
#else
    return std::bit_cast<Vec4>(std::bit_cast<Mask4>(v) & magnitude_bits);
#endif
}

// Flips the sign of the lanes whose mask is set (all bits).
inline Vec4 flip_sign4(Vec4 v, Mask4 flip) {
    constexpr std::int32_t sign_bit = std::int32_t{1} << 31;
#if defined(__SSE2__)
    const __m128 sign = _mm_and_ps(_mm_castsi128_ps(std::bit_cast<__m128i>(flip)),
                                   _mm_castsi128_ps(_mm_set1_epi32(sign_bit)));
    return _mm_xor_ps(v, sign);
#else
    return std::bit_cast<Vec4>(std::bit_cast<Mask4>(v) ^ (flip & sign_bit));
#endif
}

} // namespace dsp
