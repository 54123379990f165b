#pragma once

#include <vector>

namespace resources::analysis {

// The rate at which recordings of different rates are compared (pitch tracks, correlation).
inline constexpr int common_rate_hz = 11025;

// Band-limited resampling (windowed sinc, cutoff at 0.45 of the lower rate).
std::vector<double> resample(const std::vector<double>& x, int from_hz, int to_hz);

} // namespace resources::analysis
