#pragma once

#include "widgetry/tree/Point.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace widgetry {

// An axis-aligned rectangle in pixels; x1 and y1 are exclusive. A Rect whose corners coincide
// (x0 == x1 and y0 == y1) stands for the single point (x0, y0): pointer messages carry their
// position that way.
struct Rect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    constexpr Rect() = default;
    constexpr Rect(std::int32_t x0_, std::int32_t y0_, std::int32_t x1_, std::int32_t y1_)
        : x0(x0_), y0(y0_), x1(x1_), y1(y1_) {}
    // The single-point form.
    explicit constexpr Rect(Point p) : x0(p.x), y0(p.y), x1(p.x), y1(p.y) {}

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    constexpr std::int32_t get_width() const { return x1 - x0; }
    constexpr std::int32_t get_height() const { return y1 - y0; }
    constexpr Point get_origin() const { return {x0, y0}; }
    constexpr Point get_size() const { return {x1 - x0, y1 - y0}; }
    constexpr bool is_point() const { return x0 == x1 && y0 == y1; }
    constexpr bool is_empty() const { return x1 <= x0 || y1 <= y0; }

    constexpr bool contains(Point p) const {
        return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1;
    }
    // True when the two rectangles share at least one pixel.
    constexpr bool overlaps(const Rect& o) const {
        return x1 > o.x0 && x0 < o.x1 && y1 > o.y0 && y0 < o.y1;
    }
    // Moved by d; coordinates saturate at the 32-bit range, so that moving the "nothing hits"
    // box of an unplaced node stays defined.
    constexpr Rect moved(Point d) const {
        return {add_sat(x0, d.x), add_sat(y0, d.y), add_sat(x1, d.x), add_sat(y1, d.y)};
    }
    // The common part; may be empty (check is_empty()).
    constexpr Rect intersected(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }

    // a + b, saturated at the 32-bit range.
    static constexpr std::int32_t add_sat(std::int32_t a, std::int32_t b) {
        const std::int64_t sum = std::int64_t{a} + b;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }
};

// The area of down messages that concern no particular place (ShowObject from a group,
// Disconnecting): large enough to overlap every box of the editor.
inline constexpr Rect whole_plane_area{-32000, -32000, 32000, 32000};

} // namespace widgetry
