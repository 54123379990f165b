/*
 * Converts samples from one rate to another by weighting the input around each output instant with
 * a windowed sinc. The kernel depends on the two rates alone, so it is tabulated once per call and
 * then interpolated for each input sample. Its cutoff follows the lower of the two rates, which
 * keeps content above the new band from folding back when the rate goes down.
 */
#include "resources/tools/analysis/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resources::analysis {

namespace {

// Below the theoretical limit of 0.5, which leaves room for the filter's gradual slope.
constexpr double cutoff_share = 0.45;
// Half the kernel's length in zero crossings of the sinc.
constexpr double half_crossings = 10.0;

double sinc(double x) {
    // The limit at 0, where the quotient would be 0 / 0.
    if (std::fabs(x) < 1e-12) {
        return 1.0;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

} // namespace

std::vector<double> resample(const std::vector<double>& x, int from_hz, int to_hz) {
    if (from_hz == to_hz || x.empty()) {
        return x;
    }
    // Cutoff in cycles per input sample.
    const double cutoff = cutoff_share * std::min(from_hz, to_hz) / from_hz;
    // Zero crossings lie 1 / (2 cutoff) samples apart. From 44100 to 11025 Hz the cutoff is
    // 0.1125, so the kernel reaches about 44.4 input samples to each side.
    const double half_width = half_crossings / (2.0 * cutoff); // in input samples
    // The kernel tabulated finely and read with linear interpolation.
    constexpr int steps_per_sample = 256;
    // Two extra entries, so that reading kernel[i + 1] at the far edge stays inside the table.
    const auto table_size = static_cast<std::size_t>(half_width * steps_per_sample) + 2;
    std::vector<double> kernel(table_size);
    for (std::size_t i = 0; i < table_size; ++i) {
        const double d = static_cast<double>(i) / steps_per_sample;
        const double w =
            d < half_width ? 0.5 + 0.5 * std::cos(std::numbers::pi * d / half_width) : 0.0;
        kernel[i] = 2.0 * cutoff * sinc(2.0 * cutoff * d) * w;
    }
    const double ratio = static_cast<double>(from_hz) / to_hz;
    const auto count = static_cast<std::size_t>(static_cast<double>(x.size()) / ratio);
    std::vector<double> out(count);
    const auto last = static_cast<long long>(x.size()) - 1;
    for (std::size_t n = 0; n < count; ++n) {
        const double centre = static_cast<double>(n) * ratio;
        // Clamping to the input treats samples beyond either end as silence.
        const auto lo = std::max(0LL, static_cast<long long>(std::ceil(centre - half_width)));
        const auto hi = std::min(last, static_cast<long long>(std::floor(centre + half_width)));
        double sum = 0.0;
        for (long long k = lo; k <= hi; ++k) {
            const double pos = std::fabs(centre - static_cast<double>(k)) * steps_per_sample;
            const auto i = static_cast<std::size_t>(pos);
            const double frac = pos - static_cast<double>(i);
            const double h = kernel[i] + frac * (kernel[i + 1] - kernel[i]);
            sum += x[static_cast<std::size_t>(k)] * h;
        }
        out[n] = sum;
    }
    return out;
}

} // namespace resources::analysis
