#pragma once

#include "widgetry/pictures/PicDataInterface.h"

namespace widgetry {

// What the two alpha picture classes share: draw_at is draw_at_opacity with opacity 1 and
// draw_rotated is draw_rotated_opacity with opacity 1.
class AlphaPicBase : public PicDataInterface {
public:
    int draw_rotated(float place_x, float place_y, Point size, float angle,
                     RenderingBufferInterface& buffer, const Rect& clip) const override;
    int draw_at(float place_x, float place_y, Point size, RenderingBufferInterface& buffer,
                const Rect& clip) const override;

protected:
    using PicDataInterface::PicDataInterface;
};

} // namespace widgetry
