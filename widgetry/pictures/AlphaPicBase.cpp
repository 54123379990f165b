/*
 * Forwards the plain draw calls of alpha pictures to their opacity variants with full opacity, so
 * a derived class needs just one blending path for both forms.
 */
#include "widgetry/pictures/AlphaPicBase.h"

#include "widgetry/pictures/PicBlit.h"

namespace widgetry {

int AlphaPicBase::draw_rotated(float place_x, float place_y, Point size, float angle,
                               RenderingBufferInterface& buffer, const Rect& clip) const {
    return draw_rotated_opacity(place_x, place_y, size, angle, buffer, clip, 1.0f);
}

int AlphaPicBase::draw_at(float place_x, float place_y, Point size,
                          RenderingBufferInterface& buffer, const Rect& clip) const {
    return draw_at_opacity(place_x, place_y, size, buffer, clip, 1.0f);
}

} // namespace widgetry
