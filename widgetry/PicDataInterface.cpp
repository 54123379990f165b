#include "widgetry/PicDataInterface.h"

#include "widgetry/PicBlit.h"

namespace widgetry {

int PicDataInterface::draw_multiply_at(float place_x, float place_y, Point size,
                                       RenderingBufferInterface& buffer, const Rect& clip) const {
    // NaN or infinity cannot be floored to a whole-pixel view, so such a placement draws nothing
    // and still returns 0. Otherwise the virtual draw_multiply of the concrete class does the
    // work.
    if (pic::is_finite(place_x, place_y)) {
        draw_multiply(pic::floored_view(place_x, place_y, size), buffer, clip);
    }
    return 0;
}

int PicDataInterface::draw_add_at(float place_x, float place_y, Point size,
                                  RenderingBufferInterface& buffer, const Rect& clip) const {
    // The same guard as in draw_multiply_at.
    if (pic::is_finite(place_x, place_y)) {
        draw_add(pic::floored_view(place_x, place_y, size), buffer, clip);
    }
    return 0;
}

} // namespace widgetry
