#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace dsp {

// Quadratic approximations of powers of two, exact at integers. Never allocate.

// ≈ 2^x, exactly 2^x for integer x; between integers a quadratic that meets 2^x at both ends
// (relative error below 0.35 %). Precondition: x finite, −126 ≤ x < 128, and the rounding mode
// round-to-nearest.
inline float fast_exp2(float x) {
    // floor(x) without a branch: round 2x − 0.5 to nearest (ties to even), then halve.
    const auto e = static_cast<std::int32_t>(std::rint(2.0f * x - 0.5f)) >> 1;
    const float f = x - static_cast<float>(e);
    const float p = (0.33333334f * f + 0.6666667f) * f + 1.0f;
    constexpr int mantissa_bits = 23;
    const auto bits = std::bit_cast<std::int32_t>(p) + e * (std::int32_t{1} << mantissa_bits);
    return std::bit_cast<float>(bits);
}

// ≈ log2(x), within a rounding step of it at powers of two and within 0.01 elsewhere. Precondition:
// x positive, normal and finite.
inline float fast_log2(float x) {
    constexpr std::uint32_t exponent_mask = 0x7F800000U;
    constexpr std::uint32_t exponent_of_one = 0x3F800000U;
    constexpr int mantissa_bits = 23;
    constexpr int bias_plus_one = 128;
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int e = static_cast<int>((bits & exponent_mask) >> mantissa_bits) - bias_plus_one;
    const float m = std::bit_cast<float>((bits & ~exponent_mask) | exponent_of_one);
    return static_cast<float>(e) + ((2.0f - m * 0.33333334f) * m - 0.6666667f);
}

} // namespace dsp
