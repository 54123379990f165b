/*
 * Paints glyphs in a single colour, using one coverage byte per pixel as the blend weight. The
 * constructor finds the glyphs from runs of equal coverage bytes in the marker row. draw_glyphs
 * relies on clip_span for its bounds, as the loops check none.
 */
#include "widgetry/fonts/UnicolorFont.h"

#include "widgetry/pictures/PicBlit.h"

#include <cstddef>

namespace widgetry {

UnicolorFont::UnicolorFont(std::int32_t width, std::int32_t height, const std::uint8_t* coverage)
    : FontInterface(width, height), _coverage(coverage) {
    // Runs after _coverage is set, which the lambda reads.
    build_glyph_table([this](std::size_t i) { return _coverage[i]; });
}

int UnicolorFont::draw_glyphs(const Rect& src, Point dest, RenderingBufferInterface& buffer,
                              std::uint32_t colour) const {
    const DrawSpan span = clip_span(src, dest, buffer);
    const std::int64_t bw = buffer.get_width();
    std::uint32_t* const pixels = buffer.get_pixels();
    for (std::int32_t y = span.src.y0; y < span.src.y1; ++y) {
        const std::uint8_t* s = _coverage + static_cast<std::size_t>(y) * _width + span.src.x0;
        std::uint32_t* d = pixels + (span.dest.y + (y - span.src.y0)) * bw + span.dest.x;
        for (std::int32_t x = span.src.x0; x < span.src.x1; ++x, ++s, ++d) {
            // The coverage byte goes unchanged to mix_channel as the weight of colour against the
            // buffer pixel.
            const int v = *s;
            *d = pic::per_channel(*d, colour,
                                  [v](int dc, int cc) { return pic::mix_channel(dc, cc, v); });
        }
    }
    return 0;
}

} // namespace widgetry
