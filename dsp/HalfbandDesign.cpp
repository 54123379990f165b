/*
 * Derives the coefficients in closed form, without iteration towards a target. The transition
 * width gives the modulus k and the series variable q; q and the attenuation give the filter
 * order, which fixes how many coefficients there are. Two fast-converging series then give one
 * pole position per coefficient.
 */
#include "dsp/HalfbandDesign.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace dsp {

namespace {

// Terms of the theta-function series below this magnitude no longer change the sum.
constexpr double series_tolerance = 1e-100;

// x^m for m ≥ 0 by repeated squaring.
double int_pow(double x, long long m) {
    double result = 1.0;
    // Each set bit of m multiplies in the matching square: m = 5 (binary 101) takes x, skips x²,
    // takes x⁴. m = 0 leaves 1.
    while (m > 0) {
        if ((m & 1) != 0) {
            result *= x;
        }
        x *= x;
        m >>= 1;
    }
    return result;
}

// Numerator series of the elliptic pole position: Σ (−1)^j q^(j(j+1)) sin((2j+1)·i·π/order).
double pole_numerator(double q, int i, int order) {
    double sum = 0.0;
    for (long long j = 0;; ++j) {
        const double sign = ((j & 1) != 0) ? -1.0 : 1.0;
        const double term = sign * int_pow(q, j * (j + 1)) *
                            std::sin(static_cast<double>(2 * j + 1) * i * std::numbers::pi / order);
        sum += term;
        // The negated comparison also ends the loop when the term is NaN, which a plain "term <=
        // tolerance" would never do.
        if (!(std::abs(term) > series_tolerance)) {
            return sum;
        }
    }
}

// Denominator series: 0.5 + Σ_{j≥1} (−1)^j q^(j²) cos(2j·i·π/order).
double pole_denominator(double q, int i, int order) {
    double sum = 0.5;
    for (long long j = 1;; ++j) {
        const double sign = ((j & 1) != 0) ? -1.0 : 1.0;
        const double term = sign * int_pow(q, j * j) *
                            std::cos(static_cast<double>(2 * j) * i * std::numbers::pi / order);
        sum += term;
        if (!(std::abs(term) > series_tolerance)) {
            return sum;
        }
    }
}

} // namespace

void compute_halfband_coefs(std::vector<double>& coefs, double attenuation_db, double transition) {
    // A transition inside (0, 0.5) keeps kt, and so k, strictly between 0 and 1, which the root
    // below and the division by k need.
    const double kt = std::tan((1.0 - 2.0 * transition) * std::numbers::pi / 4.0);
    const double k = kt * kt;
    const double r = std::pow(1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - r) / (1.0 + r);
    const double e4 = int_pow(e, 4);
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));

    const double p = std::pow(10.0, -attenuation_db / 10.0);
    const double a = p / (1.0 - p);
    // Smallest order that meets the attenuation, then made odd. For 60 dB and a transition of 0.1,
    // q ≈ 0.0204 and the ratio of logarithms is about 7.8: 8, raised to 9, hence 4 coefficients.
    int order = static_cast<int>(std::ceil(std::log(a * a / 16.0) / std::log(q)));
    if (order % 2 == 0) {
        ++order;
    }
    // Order 1 would leave no coefficient at all; 3 gives one.
    if (order == 1) {
        order = 3;
    }

    const int nbr_coefs = (order - 1) / 2;
    coefs.resize(static_cast<std::size_t>(nbr_coefs), 0.0);
    for (int i = 1; i <= nbr_coefs; ++i) {
        const double w =
            std::pow(q, 0.25) * pole_numerator(q, i, order) / pole_denominator(q, i, order);
        const double w2 = w * w;
        const double ww = std::sqrt((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
        coefs[static_cast<std::size_t>(i - 1)] = (1.0 - ww) / (1.0 + ww);
    }
}

} // namespace dsp
