#pragma once

#include "widgetry/fonts/GlyphRun.h"
#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"
#include "widgetry/window/RenderingBufferInterface.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace widgetry {

// A font loaded from an APIC resource: a picture whose bottom row is a marker row. Walking
// that row from left to right, each maximal run of equal bytes is one glyph; glyph i is the
// i-th run (for the editor's font, the character with byte code i). The drawn rows are
// 0 … height − 2, so the glyph height is height − 1. Fonts are immutable after construction;
// drawing never allocates.
class FontInterface {
public:
    virtual ~FontInterface() = default;

    const std::vector<GlyphRun>& get_glyphs() const { return _glyphs; }
    std::int32_t get_width() const { return _width; }
    std::int32_t get_height() const { return _height; }
    // The drawn rows; 0 for a font picture without rows.
    std::int32_t get_glyph_height() const { return _height > 0 ? _height - 1 : 0; }
    // The source rectangle of glyph i in the font picture; empty for an unknown glyph.
    Rect get_glyph_rect(std::int32_t index) const;
    // The width of text set glyph after glyph, one glyph per byte (unknown ones take none).
    std::int32_t get_text_width(std::string_view text) const;
    // Draws text glyph after glyph with its top-left corner at origin of buffer; answers the
    // width drawn. Never allocates.
    std::int32_t draw_text(std::string_view text, Point origin, RenderingBufferInterface& buffer,
                           std::uint32_t colour) const;

    // Draws the source rectangle src of the font picture with its top-left corner at dest,
    // one buffer pixel per source pixel, in colour (0x00RRGGBB). Lays out nothing. The source
    // is kept inside the glyph rows and the destination inside the buffer.
    virtual int draw_glyphs(const Rect& src, Point dest, RenderingBufferInterface& buffer,
                            std::uint32_t colour) const = 0;

protected:
    FontInterface(std::int32_t width, std::int32_t height) : _width(width), _height(height) {}

    // Splits the marker row (the bottom row) into glyph runs; marker_byte(i) gives the run key
    // of pixel index i.
    template <typename MarkerByte>
    void build_glyph_table(MarkerByte marker_byte);

    // src limited to the drawable rows of the font and to what fits in the buffer at dest;
    // dest moved along when src loses columns or rows at its top-left.
    struct DrawSpan {
        Rect src;
        Point dest;
    };
    DrawSpan clip_span(const Rect& src, Point dest, const RenderingBufferInterface& buffer) const;

    std::vector<GlyphRun> _glyphs;
    std::int32_t _width;
    std::int32_t _height;
};

template <typename MarkerByte>
void FontInterface::build_glyph_table(MarkerByte marker_byte) {
    _glyphs.clear();
    if (_width <= 0 || _height <= 0) {
        return;
    }
    const std::size_t row =
        static_cast<std::size_t>(_height - 1) * static_cast<std::size_t>(_width);
    std::int32_t start = 0;
    for (std::int32_t x = 1; x <= _width; ++x) {
        if (x == _width || marker_byte(row + static_cast<std::size_t>(x)) !=
                               marker_byte(row + static_cast<std::size_t>(start))) {
            _glyphs.push_back({x - start, start});
            start = x;
        }
    }
}

} // namespace widgetry
