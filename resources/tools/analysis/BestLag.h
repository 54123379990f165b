#pragma once

#include <cstddef>
#include <vector>

namespace resources::analysis {

// The largest normalised cross-correlation of two recordings over every lag, and that lag
// (samples by which b is delayed against a).
struct PairCorrelation {
    std::size_t a = 0;
    std::size_t b = 0;
    double correlation = 0.0; // |r| in 0..1, 1 for the same shape at some offset
    long long lag = 0;
    bool exact = true; // false: correlation is only an upper bound (see below)
};

// Every pair of the signals (all at one rate), by FFT. Pairs come in the order (0,1), (0,2),
// ..., (1,2), ...; threads share the work. A pair whose bound (Cauchy-Schwarz over narrow
// frequency bands: the correlation at any lag cannot exceed the sum over bands of the geometric
// mean of the two band energies, normalised) is below exact_above is not transformed: its
// correlation is that bound, marked inexact. 0 computes every pair exactly.
std::vector<PairCorrelation> best_lag_correlations(const std::vector<std::vector<double>>& x,
                                                   double exact_above = 0.0, unsigned threads = 1);

} // namespace resources::analysis
