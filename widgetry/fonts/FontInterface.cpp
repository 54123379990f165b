/*
 * Measures and draws text over the glyph table that a derived font builds. Both text methods look
 * up one rectangle per byte through get_glyph_rect, so measured and drawn widths agree. draw_text
 * passes each rectangle to the derived draw_glyphs, which can call clip_span to learn which source
 * pixels may be read and where they land.
 */
#include "widgetry/fonts/FontInterface.h"

#include <algorithm>
#include <cstddef>

namespace widgetry {

Rect FontInterface::get_glyph_rect(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _glyphs.size()) {
        return {};
    }
    const GlyphRun& g = _glyphs[static_cast<std::size_t>(index)];
    return {g.first_column, 0, g.first_column + g.width, get_glyph_height()};
}

std::int32_t FontInterface::get_text_width(std::string_view text) const {
    std::int32_t width = 0;
    for (const char c : text) {
        // The cast keeps bytes from 128 up as indices 128…255; as a signed char they would be
        // negative and count as unknown.
        width += get_glyph_rect(static_cast<unsigned char>(c)).get_width();
    }
    return width;
}

std::int32_t FontInterface::draw_text(std::string_view text, Point origin,
                                      RenderingBufferInterface& buffer,
                                      std::uint32_t colour) const {
    std::int32_t x = origin.x;
    for (const char c : text) {
        const Rect glyph = get_glyph_rect(static_cast<unsigned char>(c));
        if (!glyph.is_empty()) {
            draw_glyphs(glyph, {x, origin.y}, buffer, colour);
            x += glyph.get_width();
        }
    }
    return x - origin.x;
}

FontInterface::DrawSpan FontInterface::clip_span(const Rect& src, Point dest,
                                                 const RenderingBufferInterface& buffer) const {
    // 64-bit so that extreme coordinates cannot overflow.
    std::int64_t x0 = std::max<std::int64_t>(src.x0, 0);
    std::int64_t y0 = std::max<std::int64_t>(src.y0, 0);
    std::int64_t x1 = std::min<std::int64_t>(src.x1, _width);
    std::int64_t y1 = std::min<std::int64_t>(src.y1, get_glyph_height());
    // Source pixel (x, y) lands on buffer pixel (x − src.x0 + dest.x, y − src.y0 + dest.y).
    const std::int64_t shift_x = static_cast<std::int64_t>(dest.x) - src.x0;
    const std::int64_t shift_y = static_cast<std::int64_t>(dest.y) - src.y0;
    // Source columns that would land left of the buffer are dropped: src.x0 = 10 and dest.x = −3
    // give a shift of −13, so x0 becomes 13 and lands on column 0.
    x0 = std::max(x0, -shift_x);
    y0 = std::max(y0, -shift_y);
    x1 = std::min(x1, buffer.get_width() - shift_x);
    y1 = std::min(y1, buffer.get_height() - shift_y);
    // Nothing left to draw: the empty span makes a row loop over it run zero times.
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
             static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1)},
            {static_cast<std::int32_t>(x0 + shift_x), static_cast<std::int32_t>(y0 + shift_y)}};
}

} // namespace widgetry
