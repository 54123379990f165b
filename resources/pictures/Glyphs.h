#pragma once

#include "resources/pictures/Canvas.h"

#include <cstdint>
#include <string_view>
#include <utility>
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

// Width in canvas units of text set glyph after glyph, each glyph pixel scale × scale units.
int text_width(std::string_view text, int scale);
// The glyphs of text, each glyph pixel scale × scale units, as strokes through the centres of
// their ink pixels: each ink pixel joins its ink neighbours (diagonal steps only where no
// straight neighbour already does), a lone pixel is a dot. Stroked about scale units wide
// they read as smooth lettering.
std::vector<std::pair<Vec, Vec>> text_strokes(double x, double y, std::string_view text, int scale);
// Draws text with its top-left corner at (x, y) (canvas units). On a canvas of scale 1 each
// glyph pixel is a crisp scale × scale block; on any other canvas the glyphs are stroked
// through their pixel centres at the canvas's resolution, so that diagonals and round
// letters come out finer than enlarged blocks would.
void draw_text(Canvas& canvas, int x, int y, std::string_view text, int scale, double ink);
// Centred horizontally on cx.
void draw_text_centred(Canvas& canvas, int cx, int y, std::string_view text, int scale, double ink);

} // namespace resources::pictures
