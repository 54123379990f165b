#pragma once

#include "resources/pictures/Canvas.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace resources::pictures {

// The editor's 12-pixel bitmap font: one glyph per byte code. Printable codes (32…126) are
// 5 to 7 pixels wide including one blank column of spacing on the right; the others are
// 8 pixels wide and show a small box.
inline constexpr int glyph_rows = 12;
inline constexpr int nbr_glyphs = 256;

int glyph_width(int code);
// True where the glyph has ink; x in 0…width − 1, y in 0…11.
bool glyph_ink(int code, int x, int y);

// Width in pixels of text set glyph after glyph, each pixel scale × scale.
int text_width(std::string_view text, int scale);
// Draws text with its top-left corner at (x, y), each glyph pixel a crisp scale × scale block.
void draw_text(Canvas& canvas, int x, int y, std::string_view text, int scale, double ink);
// Centred horizontally on cx.
void draw_text_centred(Canvas& canvas, int cx, int y, std::string_view text, int scale, double ink);

} // namespace resources::pictures
