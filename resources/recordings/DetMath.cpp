#include "resources/recordings/DetMath.h"

#include <cmath>

namespace resources::recordings::detmath {

namespace {

// pi/2 split in two parts so that k * pio2_hi is exact for the k we meet (Cody and Waite).
constexpr double pio2_hi = 1.57079632673412561417e+00;
constexpr double pio2_lo = 6.07710050650619224932e-11;
constexpr double ln2_hi = 6.93147180369123816490e-01;
constexpr double ln2_lo = 1.90821492927058770002e-10;
constexpr double inv_ln2 = 1.44269504088896338700e+00;
constexpr double exp_limit = 700.0;
constexpr double log_of_zero = -745.0;

// Taylor series of sin and cos on |r| <= pi/4; the first dropped term is below 1e-18.
double sin_kernel(double r) {
    const double r2 = r * r;
    double sum = 0.0;
    double term = r;
    for (int n = 1; n <= 19; n += 2) {
        sum += term;
        term *= -r2 / ((n + 1) * (n + 2));
    }
    return sum;
}

double cos_kernel(double r) {
    const double r2 = r * r;
    double sum = 0.0;
    double term = 1.0;
    for (int n = 0; n <= 18; n += 2) {
        sum += term;
        term *= -r2 / ((n + 1) * (n + 2));
    }
    return sum;
}

// Reduces x to r in [-pi/4, pi/4] and the quadrant q (0..3) with x = q * pi/2 + r.
double reduce_quadrant(double x, int& quadrant) {
    const double k = std::floor(x / pio2_hi + 0.5);
    quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return (x - k * pio2_hi) - k * pio2_lo;
}

// sin(q * pi/2 + r) for the quadrant q (taken modulo 4).
double sin_in_quadrant(double r, int quadrant) {
    switch (quadrant & 3) {
    case 0:
        return sin_kernel(r);
    case 1:
        return cos_kernel(r);
    case 2:
        return -sin_kernel(r);
    default:
        return -cos_kernel(r);
    }
}

} // namespace

double sin(double x) {
    int q = 0;
    const double r = reduce_quadrant(x, q);
    return sin_in_quadrant(r, q);
}

// cos(x) = sin(x + pi/2): one quadrant further on.
double cos(double x) {
    int q = 0;
    const double r = reduce_quadrant(x, q);
    return sin_in_quadrant(r, q + 1);
}

double exp(double x) {
    if (x < -exp_limit) {
        return 0.0;
    }
    if (x > exp_limit) {
        x = exp_limit;
    }
    const double k = std::floor(x * inv_ln2 + 0.5);
    const double r = (x - k * ln2_hi) - k * ln2_lo;
    // Taylor series on |r| <= ln(2)/2, summed from the small end for accuracy.
    double sum = 1.0;
    for (int n = 14; n >= 1; --n) {
        sum = 1.0 + sum * r / n;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double log(double x) {
    if (!(x > 0.0)) {
        return log_of_zero;
    }
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --e;
    }
    // log(m) = 2 atanh(f) with f = (m - 1) / (m + 1), |f| <= 0.172.
    const double f = (m - 1.0) / (m + 1.0);
    const double f2 = f * f;
    double sum = 0.0;
    for (int n = 25; n >= 1; n -= 2) {
        sum = sum * f2 + 1.0 / n;
    }
    return e * ln2_hi + (2.0 * f * sum + e * ln2_lo);
}

double exp2(double x) {
    const double k = std::floor(x + 0.5);
    return std::ldexp(exp((x - k) * (ln2_hi + ln2_lo)), static_cast<int>(k));
}

double log2(double x) {
    return log(x) * inv_ln2;
}

double semitones(double st) {
    return exp2(st / 12.0);
}

} // namespace resources::recordings::detmath
