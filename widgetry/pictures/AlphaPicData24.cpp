/*
 * Draws a direct-colour picture with alpha by giving the shared blit a function that combines one
 * buffer pixel with one picture pixel.
 */
#include "widgetry/pictures/AlphaPicData24.h"

#include "widgetry/pictures/PicBlit.h"

namespace widgetry {

int AlphaPicData24::draw(const Rect& view, RenderingBufferInterface& buffer,
                         const Rect& clip) const {
    const auto& px = _px;
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        const int a = px.alpha(i);
        // The blend would not leave the pixel as it was: 100 would become (100 × 255) >> 8 = 99.
        if (a == 0) {
            return d;
        }
        const std::uint32_t s = px.colour(i);
        if (a == pic::alpha_opaque) {
            return s; // the whole pixel, alpha byte included
        }
        // With s = 200, d = 100 and a = 128 this gives (25600 + 12700) >> 8 = 149.
        return pic::per_channel(
            d, s, [a](int dc, int sc) { return (sc * a + dc * (pic::alpha_opaque - a)) >> 8; });
    });
    return 0;
}

} // namespace widgetry
