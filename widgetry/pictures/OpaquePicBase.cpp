/*
 * Supplies the drawing variants that opaque pictures treat alike. Rotated calls draw nothing and
 * return 0, while draw_at_opacity sends whole-pixel places to draw and fractional ones to draw_at.
 */
#include "widgetry/pictures/OpaquePicBase.h"

#include "widgetry/pictures/PicBlit.h"

#include <cmath>

namespace widgetry {

namespace {

// True when v lies within a relative 1e-9 of the integer r.
bool is_integral(float v, std::int64_t r) {
    constexpr double relative_tolerance = 1e-9;
    const double rd = static_cast<double>(r);
    // The tolerance scales with r, so at r = 0 only an exact zero passes; at r = 100 it is 1e-7.
    return std::fabs(static_cast<double>(v) - rd) <= relative_tolerance * std::fabs(rd);
}

} // namespace

int OpaquePicBase::draw_rotated(float, float, Point, float, RenderingBufferInterface&,
                                const Rect&) const {
    return 0;
}

int OpaquePicBase::draw_rotated_opacity(float, float, Point, float, RenderingBufferInterface&,
                                        const Rect&, float) const {
    return 0;
}

int OpaquePicBase::draw_at_opacity(float place_x, float place_y, Point size,
                                   RenderingBufferInterface& buffer, const Rect& clip,
                                   float) const {
    // Tested before rounding, since a NaN or an infinity has no integer to round to.
    if (!pic::is_finite(place_x, place_y)) {
        return 0;
    }
    const std::int64_t rx = pic::round_int(place_x);
    const std::int64_t ry = pic::round_int(place_y);
    // Both coordinates must be whole: (10, 20) goes to draw, while (10.5, 20) goes to draw_at.
    if (is_integral(place_x, rx) && is_integral(place_y, ry)) {
        const auto x = static_cast<std::int32_t>(rx);
        const auto y = static_cast<std::int32_t>(ry);
        // The view keeps the requested size: x = 10 with size.x = 32 spans 10 to 42.
        return draw({x, y, x + size.x, y + size.y}, buffer, clip);
    }
    return draw_at(place_x, place_y, size, buffer, clip);
}

} // namespace widgetry
