#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace resources::analysis {

// In-place radix-2 FFT of a power-of-two length (forward: e^-i; inverse: e^+i, unscaled).
void fft(std::vector<std::complex<double>>& a, bool inverse = false);

// The smallest power of two not below n.
std::size_t next_power_of_two(std::size_t n);

// Power spectrum of the Hann-windowed length samples from first on, zero-padded to size
// (zeros beyond the end of x too): size / 2 bins of width rate / size. length 0 is size.
std::vector<double> power_spectrum(const std::vector<double>& x, std::size_t first,
                                   std::size_t size, std::size_t length = 0);

} // namespace resources::analysis
