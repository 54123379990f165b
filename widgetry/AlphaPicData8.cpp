/*
 * Draws and combines pictures whose pixels get a colour and an alpha through pic::Alpha8Pixels, a
 * reader built from _pixels and _palette in each call. The plain, multiply and add draws hand
 * pic::blit a function that takes a destination word and a pixel index and returns the new word.
 * The rotated and bilinear draws and the whole-picture operations pass the reader itself to a pic
 * helper. Each method returns 0, whether or not it wrote a pixel.
 */
#include "widgetry/AlphaPicData8.h"

#include "widgetry/PicBlit.h"

namespace widgetry {

int AlphaPicData8::draw(const Rect& view, RenderingBufferInterface& buffer,
                        const Rect& clip) const {
    const pic::Alpha8Pixels px{_pixels, _palette};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        // Alpha is tested before the colour is looked up, so a pixel with alpha 0 hands back the
        // destination word unchanged.
        const int a = px.alpha(i);
        if (a == 0) {
            return d;
        }
        const std::uint32_t s = px.colour(i);
        if (a == pic::alpha_opaque) {
            return s; // the whole palette entry, fourth byte included
        }
        return pic::per_channel(d, s, [a](int dc, int sc) { return pic::mix_channel(dc, sc, a); });
    });
    return 0;
}

int AlphaPicData8::draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                                 const Rect& clip) const {
    const pic::Alpha8Pixels px{_pixels, _palette};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        // There is no shortcut as in draw: pic::alpha_apply gets every alpha, 0 and opaque
        // included, along with the channel function.
        return pic::alpha_apply(d, px.colour(i), px.alpha(i), pic::multiply_channel);
    });
    return 0;
}

int AlphaPicData8::draw_add(const Rect& view, RenderingBufferInterface& buffer,
                            const Rect& clip) const {
    const pic::Alpha8Pixels px{_pixels, _palette};
    pic::blit(_width, _height, view, buffer, clip, [px](std::uint32_t d, std::size_t i) {
        return pic::alpha_apply(d, px.colour(i), px.alpha(i), pic::add_channel);
    });
    return 0;
}

int AlphaPicData8::draw_rotated_opacity(float place_x, float place_y, Point size, float angle,
                                        RenderingBufferInterface& buffer, const Rect& clip,
                                        float opacity) const {
    pic::blit_rotated(_width, _height, pic::Alpha8Pixels{_pixels, _palette}, place_x, place_y, size,
                      angle, buffer, clip, opacity);
    return 0;
}

int AlphaPicData8::draw_at_opacity(float place_x, float place_y, Point size,
                                   RenderingBufferInterface& buffer, const Rect& clip,
                                   float opacity) const {
    pic::blit_bilinear(_width, _height, pic::Alpha8Pixels{_pixels, _palette}, place_x, place_y,
                       size, buffer, clip, opacity);
    return 0;
}

int AlphaPicData8::crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                                float factor) const {
    // The cast gives null for any other picture class. The sizes must match too, because one width
    // and height serve both readers. If either test fails, dest keeps its contents and the result
    // is still 0, so a caller cannot learn of it from the return value.
    const auto* peer = dynamic_cast<const AlphaPicData8*>(&other);
    if (peer != nullptr && peer->_width == _width && peer->_height == _height) {
        pic::crossfade_colours(_width, _height, pic::Alpha8Pixels{_pixels, _palette},
                               pic::Alpha8Pixels{peer->_pixels, peer->_palette}, factor, dest);
    }
    return 0;
}

int AlphaPicData8::accumulate(std::uint32_t* sums) const {
    pic::accumulate_colours(_width, _height, pic::Alpha8Pixels{_pixels, _palette}, sums);
    return 0;
}

int AlphaPicData8::copy_to(std::uint32_t* dest) const {
    pic::copy_colours(_width, _height, pic::Alpha8Pixels{_pixels, _palette}, dest);
    return 0;
}

} // namespace widgetry
