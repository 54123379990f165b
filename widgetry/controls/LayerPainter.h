#pragma once

#include "widgetry/messages/Redraw.h"
#include "widgetry/pictures/Picture.h"

namespace widgetry {

// Paints the layers of one control during one Redraw, with the opacity rule shared by every
// layer: below 1/256 a layer is not drawn, below 255/256 it is drawn with its opacity, above
// that it is drawn opaque. Positions are relative to the control's anchor. Never allocates.
class LayerPainter {
public:
    // anchor: the control's anchor in window coordinates.
    LayerPainter(const Redraw& redraw, Point anchor, float opacity);

    // The picture with its hotspot on the anchor.
    void at_anchor(const Picture& picture) const { at_anchor(picture, _opacity); }
    void at_anchor(const Picture& picture, float opacity) const;
    // The picture with its hotspot on (x, y) relative to the anchor, at a fractional place.
    void at(const Picture& picture, float x, float y) const;
    // As at, turned by angle (radians, counter-clockwise on screen) about its hotspot.
    void rotated(const Picture& picture, float x, float y, float angle) const;

private:
    template <typename Translucent, typename Opaque>
    static void apply(float opacity, Translucent translucent, Opaque opaque);

    RenderingBufferInterface& _buffer;
    Rect _area;
    float _opacity;
};

} // namespace widgetry
