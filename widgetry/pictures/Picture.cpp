/*
 * Places picture data relative to a hotspot and turns caller coordinates into picture pixels for
 * the drawing calls. Setting data or hotspot updates the box used for hit tests; setting data also
 * updates the clip passed to each drawing call. With data set, the box starts at minus the
 * hotspot, and drawing adds the hotspot back. Without data, drawing does nothing.
 */
#include "widgetry/pictures/Picture.h"

#include <cmath>

namespace widgetry {

namespace {

// Angles closer to 0 than this draw unturned.
constexpr float min_angle = 1e-9f;
// Relative tolerance under which a fractional place counts as a whole pixel.
constexpr double integer_tolerance = 1e-9;

// The tolerance grows with the value: 2e-6 at 2000. Infinity and NaN fail the comparison, so
// lround never receives them.
bool is_whole(double v) {
    return std::abs(v - std::round(v)) <= integer_tolerance * std::max(std::abs(v), 1.0);
}

} // namespace

void Picture::set_pic_data(const PicDataInterface* data) {
    _data = data;
    if (data == nullptr) {
        _box = no_box;
        _clip = Rect();
        return;
    }
    const std::int32_t w = data->get_width();
    const std::int32_t h = data->get_height();
    // A 32 × 32 picture with hotspot (5, 7) gets the box (−5, −7) to (27, 25).
    _box = Rect(0, 0, w, h).moved({-_hotspot.x, -_hotspot.y});
    _clip = (w < 0 || h < 0) ? Rect() : Rect(0, 0, w, h);
}

void Picture::set_hotspot(Point hotspot) {
    // Shifts by old minus new, so this must run before _hotspot is overwritten. Going from x 5 to
    // 8 moves the box by −3.
    _box = _box.moved(_hotspot - hotspot);
    _hotspot = hotspot;
}

void Picture::set_pic_data(const PicDataInterface* data, Point hotspot) {
    _hotspot = Point();
    set_pic_data(data);
    set_hotspot(hotspot);
}

bool Picture::hit_test(Point p) const {
    // A delegate decides alone; this picture's own box and clip are then not consulted.
    if (_delegate != nullptr) {
        return _delegate->hit_test(p);
    }
    // Subtracting the box origin gives a picture pixel: with hotspot (5, 7), point (0, 0) tests
    // pixel (5, 7). Alpha plays no part.
    return _box.contains(p) && _clip.contains(p - _box.get_origin());
}

void Picture::draw(const Rect& area, RenderingBufferInterface& buffer) const {
    if (_data != nullptr) {
        _data->draw(area.moved(_hotspot), buffer, _clip);
    }
}

void Picture::draw_opacity(const Rect& area, RenderingBufferInterface& buffer,
                           float opacity) const {
    if (_data != nullptr) {
        _data->draw_at_opacity(static_cast<float>(area.x0 + _hotspot.x),
                               static_cast<float>(area.y0 + _hotspot.y), area.get_size(), buffer,
                               _clip, opacity);
    }
}

void Picture::draw_at(float px, float py, Point size, RenderingBufferInterface& buffer) const {
    if (_data == nullptr) {
        return;
    }
    const double x = double{px} + _hotspot.x;
    const double y = double{py} + _hotspot.y;
    // A whole place takes the integer blend and avoids the bilinear path of alpha pictures.
    if (is_whole(x) && is_whole(y)) {
        const auto ix = static_cast<std::int32_t>(std::lround(x));
        const auto iy = static_cast<std::int32_t>(std::lround(y));
        _data->draw(Rect(ix, iy, ix + size.x, iy + size.y), buffer, _clip);
    } else {
        _data->draw_at(static_cast<float>(x), static_cast<float>(y), size, buffer, _clip);
    }
}

void Picture::draw_at_opacity(float px, float py, Point size, RenderingBufferInterface& buffer,
                              float opacity) const {
    if (_data != nullptr) {
        _data->draw_at_opacity(px + static_cast<float>(_hotspot.x),
                               py + static_cast<float>(_hotspot.y), size, buffer, _clip, opacity);
    }
}

void Picture::draw_rotated(float px, float py, Point size, float angle,
                           RenderingBufferInterface& buffer) const {
    // Opaque pictures draw nothing when rotated, so this branch is what shows them at angle 0.
    if (std::abs(angle) < min_angle) {
        draw_at(px, py, size, buffer);
        return;
    }
    if (_data != nullptr) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Turning the place before adding the hotspot makes the hotspot the fixed point of the
        // rotation. At a quarter turn, place (10, 0) with hotspot (5, 7) becomes (5, 17).
        _data->draw_rotated(px * c - py * s + static_cast<float>(_hotspot.x),
                            px * s + py * c + static_cast<float>(_hotspot.y), size, angle, buffer,
                            _clip);
    }
}

void Picture::draw_rotated_opacity(float px, float py, Point size, float angle,
                                   RenderingBufferInterface& buffer, float opacity) const {
    // The unturned case must go through draw_at_opacity, since draw_at would lose the opacity.
    if (std::abs(angle) < min_angle) {
        draw_at_opacity(px, py, size, buffer, opacity);
        return;
    }
    if (_data != nullptr) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        _data->draw_rotated_opacity(px * c - py * s + static_cast<float>(_hotspot.x),
                                    px * s + py * c + static_cast<float>(_hotspot.y), size, angle,
                                    buffer, _clip, opacity);
    }
}

} // namespace widgetry
