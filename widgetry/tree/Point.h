#pragma once

#include <cstdint>

namespace widgetry {

// A position in editor pixels: origin at the top-left, y grows downwards.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

} // namespace widgetry
