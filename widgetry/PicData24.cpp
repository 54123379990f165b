/*
 * Draws and combines opaque 4-byte pixels, read through a pic::Direct24Pixels that each method
 * builds from _pixels. The three draws give pic::blit a function from destination word and pixel
 * index to the new word, while crossfade, accumulate and copy hand the reader to a pic helper.
 */
#include "widgetry/PicData24.h"

#include "widgetry/PicBlit.h"

namespace widgetry {

int PicData24::draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const {
    const pic::Direct24Pixels px{_pixels};
    // The destination word is ignored, so the pixel's fourth byte also lands in the buffer.
    // PicData8::draw differs here: it keeps the destination's.
    pic::blit(_width, _height, view, buffer, clip,
              [px](std::uint32_t, std::size_t i) { return px.colour(i); });
    return 0;
}

int PicData24::draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                             const Rect& clip) const {
    const pic::Direct24Pixels px{_pixels};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        return pic::per_channel(d, px.colour(i), pic::multiply_channel);
    });
    return 0;
}

int PicData24::draw_add(const Rect& view, RenderingBufferInterface& buffer,
                        const Rect& clip) const {
    const pic::Direct24Pixels px{_pixels};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        return pic::per_channel(d, px.colour(i), pic::add_channel);
    });
    return 0;
}

int PicData24::crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                            float factor) const {
    const auto* peer = dynamic_cast<const PicData24*>(&other);
    // Both readers are walked with this picture's width and height, so the peer must have the same
    // size. Otherwise dest is left as it was.
    if (peer != nullptr && peer->_width == _width && peer->_height == _height) {
        pic::crossfade_colours(_width, _height, pic::Direct24Pixels{_pixels},
                               pic::Direct24Pixels{peer->_pixels}, factor, dest);
    }
    return 0;
}

int PicData24::accumulate(std::uint32_t* sums) const {
    pic::accumulate_colours(_width, _height, pic::Direct24Pixels{_pixels}, sums);
    return 0;
}

int PicData24::copy_to(std::uint32_t* dest) const {
    pic::copy_colours(_width, _height, pic::Direct24Pixels{_pixels}, dest);
    return 0;
}

} // namespace widgetry
