/*
 * Draws an opaque palettised picture by replacing blue, green and red with the looked-up colour;
 * the buffer's fourth byte survives.
 */
#include "widgetry/pictures/PicData8.h"

#include "widgetry/pictures/PicBlit.h"

namespace widgetry {

int PicData8::draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const {
    const auto& px = _px;
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        return (d & pic::fourth_byte_mask) | (px.colour(i) & pic::colour_mask);
    });
    return 0;
}

} // namespace widgetry
