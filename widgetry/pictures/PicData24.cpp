/*
 * Draws an opaque direct-colour picture by overwriting each covered buffer pixel with its stored
 * word, fourth byte included.
 */
#include "widgetry/pictures/PicData24.h"

#include "widgetry/pictures/PicBlit.h"

namespace widgetry {

int PicData24::draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const {
    const auto& px = _px;
    pic::blit(_width, _height, view, buffer, clip,
              [px](std::uint32_t, std::size_t i) { return px.colour(i); });
    return 0;
}

} // namespace widgetry
