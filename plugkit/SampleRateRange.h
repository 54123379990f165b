#pragma once

// The sample rates the effect runs at, in Hz. A front end refuses any other rate (a plug-in
// instance, the JACK application, felinade-render) rather than let the effect run with timing
// made for another rate.
namespace plugkit::sample_rate_range {

inline constexpr double min_hz = 1000.0;
inline constexpr double max_hz = 768000.0;

// False for a rate outside min_hz .. max_hz, NaN and the infinities included.
constexpr bool contains(double rate) {
    return rate >= min_hz && rate <= max_hz;
}

} // namespace plugkit::sample_rate_range
