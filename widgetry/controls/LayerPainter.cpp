/*
 * Turns one redraw into picture calls for the layers of a control. The constructor moves the
 * redraw area into coordinates relative to the anchor; each drawing method then hands that area,
 * or its corner and size, to the picture. They leave the choice between the translucent and the
 * opaque call to apply, so the opacity rule lives in one place.
 */
#include "widgetry/controls/LayerPainter.h"

namespace widgetry {

namespace {

constexpr float min_visible_opacity = 1.0f / 256.0f;
constexpr float min_opaque_opacity = 255.0f / 256.0f;

} // namespace

LayerPainter::LayerPainter(const Redraw& redraw, Point anchor, float opacity)
    : _buffer(redraw.buffer), _area(redraw.area.moved({-anchor.x, -anchor.y})), _opacity(opacity) {}

// Draws with translucent(opacity) or opaque() as the opacity rule says.
template <typename Translucent, typename Opaque>
void LayerPainter::apply(float opacity, Translucent translucent, Opaque opaque) {
    // Written as a negated comparison so that a NaN opacity also draws nothing.
    if (!(opacity >= min_visible_opacity)) {
        return;
    }
    if (opacity < min_opaque_opacity) {
        translucent(opacity);
    } else {
        opaque();
    }
}

void LayerPainter::at_anchor(const Picture& picture, float opacity) const {
    apply(
        opacity, [&](float o) { picture.draw_opacity(_area, _buffer, o); },
        [&] { picture.draw(_area, _buffer); });
}

void LayerPainter::at(const Picture& picture, float x, float y) const {
    // Corner of the area measured from the hotspot: area x0 = 10 and x = 2.5 give px = 7.5.
    const float px = static_cast<float>(_area.x0) - x;
    const float py = static_cast<float>(_area.y0) - y;
    apply(
        _opacity, [&](float o) { picture.draw_at_opacity(px, py, _area.get_size(), _buffer, o); },
        [&] { picture.draw_at(px, py, _area.get_size(), _buffer); });
}

void LayerPainter::rotated(const Picture& picture, float x, float y, float angle) const {
    const float px = static_cast<float>(_area.x0) - x;
    const float py = static_cast<float>(_area.y0) - y;
    apply(
        _opacity,
        [&](float o) { picture.draw_rotated_opacity(px, py, _area.get_size(), angle, _buffer, o); },
        [&] { picture.draw_rotated(px, py, _area.get_size(), angle, _buffer); });
}

} // namespace widgetry
