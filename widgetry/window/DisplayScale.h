#pragma once

#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"

#include <cstdint>

namespace widgetry {

// The pixel scale of an editor face: 1 draws it at its size, 2 at twice its size for
// high-density screens (every picture drawn for that size, every pointer distance doubled).
// No other scale exists; the rules below bring any factor or screen density to one of them.
namespace display_scale {

inline constexpr int min_scale = 1;
inline constexpr int max_scale = 2;
// The density a scale of 1 stands for, dots per inch.
inline constexpr double reference_dpi = 96.0;

// A content scale factor (1.0 = no scaling) to the nearer scale; halfway (1.5) and above
// gives 2, anything below 1.5, NaN and negatives give 1.
constexpr int from_factor(double factor) {
    return factor >= 1.5 ? max_scale : min_scale;
}

// A screen density (X11's Xft.dpi, a monitor's DPI) to a scale: 144 dpi (1.5 × 96) and above
// gives 2. Zero or less (unknown) gives 1.
constexpr int from_dpi(double dpi) {
    return from_factor(dpi / reference_dpi);
}

constexpr std::int32_t scaled(std::int32_t pixels, int scale) {
    return pixels * scale;
}
constexpr Point scaled(Point p, int scale) {
    return {p.x * scale, p.y * scale};
}
constexpr Rect scaled(const Rect& r, int scale) {
    return {r.x0 * scale, r.y0 * scale, r.x1 * scale, r.y1 * scale};
}

} // namespace display_scale

} // namespace widgetry
