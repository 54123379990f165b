/*
 * Draws pictures into a redraw's buffer, choosing by opacity whether to skip, blend or draw
 * plainly. The constructor shifts the redraw area so that the anchor becomes the origin, and later
 * positions are relative to it. The drawing methods share classify, so they agree on the
 * thresholds.
 */
#include "widgetry/LayerPainter.h"

namespace widgetry {

namespace {

constexpr float min_visible_opacity = 1.0f / 256.0f;
constexpr float min_opaque_opacity = 255.0f / 256.0f;

} // namespace

LayerPainter::LayerPainter(const Redraw& redraw, Point anchor, float opacity)
    : _buffer(redraw.buffer), _area(redraw.area.moved({-anchor.x, -anchor.y})), _opacity(opacity) {}

LayerPainter::Kind LayerPainter::classify(float opacity) {
    // The test is negated so that NaN, which fails every comparison, is hidden too. For example,
    // 0.003 is hidden, 0.5 is translucent and 0.997 is opaque.
    if (!(opacity >= min_visible_opacity)) {
        return Kind::hidden;
    }
    return opacity < min_opaque_opacity ? Kind::translucent : Kind::opaque;
}

// Uses the opacity passed in; _opacity applies to at and rotated.
void LayerPainter::at_anchor(const Picture& picture, float opacity) const {
    switch (classify(opacity)) {
    case Kind::hidden:
        break;
    case Kind::translucent:
        picture.draw_opacity(_area, _buffer, opacity);
        break;
    case Kind::opaque:
        picture.draw(_area, _buffer);
        break;
    }
}

void LayerPainter::at(const Picture& picture, float x, float y) const {
    // The area's corner measured from the picture's: with the anchor at x = 100 and a redraw area
    // starting at 130, _area.x0 is 30, and a picture at x = 10 gives px = 20.
    const float px = static_cast<float>(_area.x0) - x;
    const float py = static_cast<float>(_area.y0) - y;
    switch (classify(_opacity)) {
    case Kind::hidden:
        break;
    case Kind::translucent:
        picture.draw_at_opacity(px, py, _area.get_size(), _buffer, _opacity);
        break;
    case Kind::opaque:
        picture.draw_at(px, py, _area.get_size(), _buffer);
        break;
    }
}

void LayerPainter::rotated(const Picture& picture, float x, float y, float angle) const {
    const float px = static_cast<float>(_area.x0) - x;
    const float py = static_cast<float>(_area.y0) - y;
    switch (classify(_opacity)) {
    case Kind::hidden:
        break;
    case Kind::translucent:
        picture.draw_rotated_opacity(px, py, _area.get_size(), angle, _buffer, _opacity);
        break;
    case Kind::opaque:
        picture.draw_rotated(px, py, _area.get_size(), angle, _buffer);
        break;
    }
}

} // namespace widgetry
