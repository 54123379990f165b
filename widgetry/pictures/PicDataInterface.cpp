/*
 * Gives the three fractional drawing forms a default that floors the place to a whole pixel and
 * forwards to the matching integer operation. The forwarded calls are virtual, so the concrete
 * class's own blend runs.
 */
#include "widgetry/pictures/PicDataInterface.h"

#include "widgetry/pictures/PicBlit.h"

namespace widgetry {

namespace {

// Runs draw_op(view) with the view whose origin is the floored place; a place that is not a
// number draws nothing.
template <typename DrawOp>
int at_floored_place(float place_x, float place_y, Point size, DrawOp draw_op) {
    // This test must come before floored_view: clamping leaves a NaN as it is, and converting one
    // to an integer is undefined. Infinite places are skipped too.
    if (pic::is_finite(place_x, place_y)) {
        // Rounds towards −∞: place −0.25 with width 10 gives a view from −1 to 9.
        draw_op(pic::floored_view(place_x, place_y, size));
    }
    return 0;
}

} // namespace

int PicDataInterface::draw_at(float place_x, float place_y, Point size,
                              RenderingBufferInterface& buffer, const Rect& clip) const {
    return at_floored_place(place_x, place_y, size,
                            [&](const Rect& view) { draw(view, buffer, clip); });
}

int PicDataInterface::draw_multiply_at(float place_x, float place_y, Point size,
                                       RenderingBufferInterface& buffer, const Rect& clip) const {
    return at_floored_place(place_x, place_y, size,
                            [&](const Rect& view) { draw_multiply(view, buffer, clip); });
}

int PicDataInterface::draw_add_at(float place_x, float place_y, Point size,
                                  RenderingBufferInterface& buffer, const Rect& clip) const {
    return at_floored_place(place_x, place_y, size,
                            [&](const Rect& view) { draw_add(view, buffer, clip); });
}

} // namespace widgetry
