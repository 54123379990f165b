#pragma once

// Elementary functions computed with nothing but IEEE additions, multiplications, divisions and
// exact operations (floor, ldexp, frexp, sqrt), so that the recordings come out bit for bit the
// same whatever libm the build machine carries. Accuracy is a few ulp over the ranges the
// synthesizer uses (|x| below 1e6 for the trigonometric functions).

namespace resources::recordings::detmath {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double two_pi = 2.0 * pi;

double sin(double x);
double cos(double x);
// exp(x); saturates to 0 below -700 and to a large finite value above 700.
double exp(double x);
// Natural logarithm of x > 0; answers -745 for x <= 0 rather than failing.
double log(double x);
double exp2(double x);
double log2(double x);
// 2^(st / 12): the frequency ratio of st semitones.
double semitones(double st);

} // namespace resources::recordings::detmath
