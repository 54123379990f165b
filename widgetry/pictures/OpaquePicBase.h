#pragma once

#include "widgetry/pictures/PicDataInterface.h"

namespace widgetry {

// What the two opaque picture classes share: opaque pictures do not rotate, and
// draw_at_opacity ignores the opacity.
class OpaquePicBase : public PicDataInterface {
public:
    int draw_rotated(float place_x, float place_y, Point size, float angle,
                     RenderingBufferInterface& buffer, const Rect& clip) const override;
    int draw_rotated_opacity(float place_x, float place_y, Point size, float angle,
                             RenderingBufferInterface& buffer, const Rect& clip,
                             float opacity) const override;
    // Draws at the rounded place when it is integral (relative 1e-9), else as draw_at.
    int draw_at_opacity(float place_x, float place_y, Point size, RenderingBufferInterface& buffer,
                        const Rect& clip, float opacity) const override;

protected:
    using PicDataInterface::PicDataInterface;
};

} // namespace widgetry
