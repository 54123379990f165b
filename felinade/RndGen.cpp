#include "felinade/RndGen.h"

#include <cmath>

namespace felinade {

namespace {

constexpr std::int64_t multiplier = 16807;
constexpr std::int64_t modulus = 2147483647; // 2^31 − 1, prime

// The float nearest to 2^−31, which is 2^−31 itself.
constexpr float unit_scale = 4.656613e-10f;
static_assert(double{unit_scale} == 1.0 / 2147483648.0);

// Constants of the bend curve. They are 32-bit floats on purpose: the bent draws of a
// fresh effect must repeat exactly, and these are the values they were tuned with.
constexpr float tan_slope = 3.11f;
constexpr float blend_slope = 3.773f;
constexpr float bend_scale = 0.10718114f;

double cube(double x) {
    return x * x * x;
}

} // namespace

void RndGen::advance() {
    _seed = static_cast<std::int32_t>((_seed * multiplier) % modulus);
}

std::int32_t RndGen::next_int(std::int32_t n) {
    advance();
    return n > 0 ? _seed % n : 0;
}

double RndGen::next_unit() {
    advance();
    return _seed * double{unit_scale};
}

float RndGen::next_shaped(float centre, float shape) {
    return shape_unit(static_cast<float>(next_unit()), centre, shape);
}

// Computed in 64-bit floats from the 32-bit centre and constants.
double RndGen::bend_point(float centre) {
    const double d = centre - 0.5;
    const double t = std::tan(tan_slope * d);
    return ((2.0 * centre - 1.0 - t) * (blend_slope * d * d) + t) * bend_scale + 0.5;
}

// g(u) = ((u − p)³ + p³) / ((1 − p)³ + p³) maps [0, 1] onto itself and is flat at p. The
// curve is evaluated in 64-bit floats, except that p³ and 1 − p are first narrowed to 32 bits.
float RndGen::shape_unit(float u, float centre, float shape) {
    if (!(shape > 0.0f)) {
        return u;
    }
    const double p = bend_point(centre);
    const auto p3 = static_cast<float>(cube(p));
    const auto q = static_cast<float>(1.0 - p);
    const double g = (cube(u - p) + p3) / (cube(q) + p3);
    return static_cast<float>(u + shape * (g - u));
}

} // namespace felinade
