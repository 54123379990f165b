/*
 * Draws and combines opaque pictures by turning each pixel index into a palette colour through
 * pic::Palette8Pixels. The three draws compute each new word in a function given to pic::blit,
 * while crossfade, accumulate and copy pass the reader to a pic helper.
 */
#include "widgetry/PicData8.h"

#include "widgetry/PicBlit.h"

namespace widgetry {

int PicData8::draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const {
    const pic::Palette8Pixels px{_pixels, _palette};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        // The palette's fourth byte is unused, so it is masked off and the destination's own
        // fourth byte stays in place.
        return (d & pic::fourth_byte_mask) | (px.colour(i) & pic::colour_mask);
    });
    return 0;
}

int PicData8::draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                            const Rect& clip) const {
    const pic::Palette8Pixels px{_pixels, _palette};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        return pic::per_channel(d, px.colour(i), pic::multiply_channel);
    });
    return 0;
}

int PicData8::draw_add(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const {
    const pic::Palette8Pixels px{_pixels, _palette};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        return pic::per_channel(d, px.colour(i), pic::add_channel);
    });
    return 0;
}

int PicData8::crossfade_to(std::uint32_t* dest, const PicDataInterface& other, float factor) const {
    const auto* peer = dynamic_cast<const PicData8*>(&other);
    // The two pictures may have different palettes, since each reader carries its own, but their
    // sizes must be equal. A peer of another class or size leaves dest untouched, and the result
    // is 0 all the same.
    if (peer != nullptr && peer->_width == _width && peer->_height == _height) {
        pic::crossfade_colours(_width, _height, pic::Palette8Pixels{_pixels, _palette},
                               pic::Palette8Pixels{peer->_pixels, peer->_palette}, factor, dest);
    }
    return 0;
}

int PicData8::accumulate(std::uint32_t* sums) const {
    pic::accumulate_colours(_width, _height, pic::Palette8Pixels{_pixels, _palette}, sums);
    return 0;
}

int PicData8::copy_to(std::uint32_t* dest) const {
    pic::copy_colours(_width, _height, pic::Palette8Pixels{_pixels, _palette}, dest);
    return 0;
}

} // namespace widgetry
