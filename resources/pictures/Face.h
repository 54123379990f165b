#pragma once

#include "resources/pictures/Canvas.h"

#include <cstdint>
#include <vector>

namespace resources::pictures {

// The editor's face, 512 × 384: a café-terrace line drawing with the plug-in's name, a cat in
// a beret, the knob scales and the control labels. The controls' boxes stay clean.
Canvas draw_face();

// The font picture: glyph rows and the marker row (256 runs alternating 0 and 255),
// font_width × 13 coverage bytes.
inline constexpr int font_width = 1863;
inline constexpr int font_height = 13;
std::vector<std::uint8_t> draw_font();

} // namespace resources::pictures
