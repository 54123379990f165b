#include "felinade/RndGen.h"

#include <cmath>

namespace felinade {

void RndGen::advance() {
    _seed = static_cast<std::int32_t>((std::int64_t{_seed} * 16807) % 2147483647);
}

std::int32_t RndGen::next_int(std::int32_t n) {
    advance();
    return _seed % n;
}

double RndGen::next_unit() {
    advance();
    // The float nearest to 2^-31.
    constexpr float scale = 4.656613e-10f;
    return _seed * double{scale};
}

float RndGen::next_shaped(float centre, float shape) {
    const auto u = static_cast<float>(next_unit());
    if (!(shape > 0.0f)) {
        return u;
    }
    const float d = centre - 0.5f;
    const float t = std::tan(3.11f * d);
    const float p = ((2.0f * centre - 1.0f - t) * (3.773f * d * d) + t) * 0.10718114f + 0.5f;
    const float p3 = p * p * p;
    const float q = 1.0f - p;
    const float up = u - p;
    const float g = (up * up * up + p3) / (q * q * q + p3);
    return u + shape * (g - u);
}

} // namespace felinade
