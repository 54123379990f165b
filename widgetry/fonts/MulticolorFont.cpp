/*
 * Blends glyph pixels that carry their own palette colour and transparency into the buffer. The
 * constructor splits the marker row into glyphs by palette index; draw_glyphs then walks the
 * clipped span row by row. Clipping comes first because the loops index the source and the buffer
 * without further checks.
 */
#include "widgetry/fonts/MulticolorFont.h"

#include "widgetry/pictures/PicBlit.h"

#include <cstddef>

namespace widgetry {

// The glyph table is built in the body, since the base constructor runs before _pixels is set and
// the run test reads it.
MulticolorFont::MulticolorFont(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                               const std::uint8_t* palette)
    : FontInterface(width, height), _pixels(pixels), _palette(palette) {
    // The run test looks at the palette index, the first byte of each pair.
    build_glyph_table([this](std::size_t i) { return _pixels[2 * i]; });
}

int MulticolorFont::draw_glyphs(const Rect& src, Point dest, RenderingBufferInterface& buffer,
                                std::uint32_t) const {
    const DrawSpan span = clip_span(src, dest, buffer);
    const std::int64_t bw = buffer.get_width();
    std::uint32_t* const pixels = buffer.get_pixels();
    const pic::Alpha8Pixels px{_pixels, _palette};
    for (std::int32_t y = span.src.y0; y < span.src.y1; ++y) {
        // i counts pixels, not bytes, and advances in step with d.
        std::size_t i = static_cast<std::size_t>(y) * _width + span.src.x0;
        std::uint32_t* d = pixels + (span.dest.y + (y - span.src.y0)) * bw + span.dest.x;
        for (std::int32_t x = span.src.x0; x < span.src.x1; ++x, ++i, ++d) {
            // The second byte is a transparency: 0 opaque … 255 transparent.
            const int opacity = pic::alpha_opaque - px.alpha(i);
            *d = pic::per_channel(*d, px.colour(i), [opacity](int dc, int sc) {
                return pic::mix_channel(dc, sc, opacity);
            });
        }
    }
    return 0;
}

} // namespace widgetry
