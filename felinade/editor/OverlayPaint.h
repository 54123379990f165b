#pragma once

#include "widgetry/tree/Rect.h"

#include <cstdint>
#include <string>

namespace widgetry {
class FontInterface;
class Redraw;
} // namespace widgetry

namespace felinade {

// Plain drawing for the face's overlays, in window coordinates, clipped to the area being
// redrawn. Editor thread; never allocates.
namespace overlay_paint {

// Fills rect with colour (0x00RRGGBB).
void fill(widgetry::Redraw& redraw, const widgetry::Rect& rect, std::uint32_t colour);
// Draws a frame of the given thickness just inside rect.
void frame(widgetry::Redraw& redraw, const widgetry::Rect& rect, std::int32_t thickness,
           std::uint32_t colour);
// Draws text with its top-left corner at origin, one glyph per byte, in colour; bytes the
// font has no glyph for are skipped. Returns the width drawn.
std::int32_t text(widgetry::Redraw& redraw, const widgetry::FontInterface& font,
                  const std::string& text, widgetry::Point origin, std::uint32_t colour);
// The width text would take.
std::int32_t text_width(const widgetry::FontInterface& font, const std::string& text);
// text, or, when it is wider than width, its beginning and its end joined by "..." (the
// middle of a long path goes first). Allocates.
std::string fit_width(const widgetry::FontInterface& font, const std::string& text,
                      std::int32_t width);

} // namespace overlay_paint

} // namespace felinade
