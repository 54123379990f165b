/*
 * Writes solid rectangles, frames and glyph text into the pixel buffer of a redraw message, and
 * shortens text to a given width. Callers pass window coordinates, but the buffer's first pixel
 * corresponds to the top-left corner of the area being redrawn, so that origin is subtracted
 * before drawing. Frames are four fills, and text passes over glyphs that lie outside the area.
 */
#include "felinade/editor/OverlayPaint.h"

#include "widgetry/fonts/FontInterface.h"
#include "widgetry/messages/Redraw.h"

namespace felinade::overlay_paint {

void fill(widgetry::Redraw& redraw, const widgetry::Rect& rect, std::uint32_t colour) {
    // For example, with an area starting at x 100, a rectangle from 90 to 110 is cut to 100 to 110
    // and lands in columns 0 to 9.
    const widgetry::Rect part = rect.intersected(redraw.area);
    if (part.is_empty()) {
        return;
    }
    widgetry::RenderingBufferInterface& buffer = redraw.buffer;
    std::uint32_t* pixels = buffer.get_pixels();
    for (std::int32_t y = part.y0; y < part.y1; ++y) {
        const std::int32_t row = y - redraw.area.y0;
        // The row and column tests keep writes inside the buffer even if it is smaller than the
        // area.
        if (row < 0 || row >= buffer.get_height()) {
            continue;
        }
        for (std::int32_t x = part.x0; x < part.x1; ++x) {
            const std::int32_t column = x - redraw.area.x0;
            if (column >= 0 && column < buffer.get_width()) {
                pixels[static_cast<std::size_t>(row) *
                           static_cast<std::size_t>(buffer.get_width()) +
                       static_cast<std::size_t>(column)] = colour;
            }
        }
    }
}

void frame(widgetry::Redraw& redraw, const widgetry::Rect& rect, std::int32_t thickness,
           std::uint32_t colour) {
    const std::int32_t t = thickness;
    fill(redraw, {rect.x0, rect.y0, rect.x1, rect.y0 + t}, colour);
    fill(redraw, {rect.x0, rect.y1 - t, rect.x1, rect.y1}, colour);
    // The sides run between the top and bottom bars, so the corners are not filled twice: a 10 by
    // 10 frame of thickness 2 has sides 6 high.
    fill(redraw, {rect.x0, rect.y0 + t, rect.x0 + t, rect.y1 - t}, colour);
    fill(redraw, {rect.x1 - t, rect.y0 + t, rect.x1, rect.y1 - t}, colour);
}

std::int32_t text(widgetry::Redraw& redraw, const widgetry::FontInterface& font,
                  const std::string& text, widgetry::Point origin, std::uint32_t colour) {
    std::int32_t x = origin.x;
    const widgetry::Point area_origin = redraw.area.get_origin();
    for (const char c : text) {
        // The cast keeps bytes above 127 from becoming negative where char is signed.
        const widgetry::Rect glyph = font.get_glyph_rect(static_cast<unsigned char>(c));
        if (glyph.is_empty()) {
            continue;
        }
        const widgetry::Rect placed(x, origin.y, x + glyph.get_width(),
                                    origin.y + glyph.get_height());
        if (placed.overlaps(redraw.area)) {
            font.draw_glyphs(glyph, widgetry::Point{x, origin.y} - area_origin, redraw.buffer,
                             colour);
        }
        // The pen advances past undrawn glyphs too, so a partial redraw places the rest exactly
        // where a full one would.
        x += glyph.get_width();
    }
    return x - origin.x;
}

std::int32_t text_width(const widgetry::FontInterface& font, const std::string& text) {
    return font.get_text_width(text);
}

std::string fit_width(const widgetry::FontInterface& font, const std::string& text,
                      std::int32_t width) {
    if (text_width(font, text) <= width) {
        return text;
    }
    const std::string ellipsis = "...";
    // Keeps about a third of what fits from the beginning and the rest from the end.
    std::size_t head = 0;
    std::size_t tail = 0;
    // The dots count against the width from the start. If they alone are too wide, the loop stops
    // at once and "..." is returned, still wider than width.
    std::int32_t used = text_width(font, ellipsis);
    const auto glyph_width = [&font](char c) {
        return font.get_glyph_rect(static_cast<unsigned char>(c)).get_width();
    };
    while (head + tail < text.size()) {
        // With equal glyph widths and room for six besides the dots, the picks are tail, head,
        // tail, tail, head, tail, so "abcdefghij" becomes "ab...ghij".
        const bool take_head = 2 * head < tail;
        const char c = take_head ? text[head] : text[text.size() - 1 - tail];
        if (used + glyph_width(c) > width) {
            break;
        }
        used += glyph_width(c);
        (take_head ? head : tail) += 1;
    }
    return text.substr(0, head) + ellipsis + text.substr(text.size() - tail);
}

} // namespace felinade::overlay_paint
