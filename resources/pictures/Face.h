#pragma once

#include "resources/pictures/Canvas.h"

#include <cstdint>
#include <vector>

namespace resources::pictures {

// The editor's face, 512 × 384 units: a café-terrace line drawing with the plug-in's name, a
// cat in a beret, the knob scales and the control labels. The controls' boxes stay clean.
// scale: pixels per unit (1 or 2).
Canvas draw_face(int scale = 1);
// The face's cat, sitting at the right in a striped sailor shirt and a beret (face units; its
// head is centred near (441, 196)).
void draw_cat(Canvas& c);

// The font picture: glyph rows and the marker row (256 runs alternating 0 and 255),
// font_width × 13 coverage bytes at scale 1. At scale 2 every glyph is twice as wide and
// tall, stroked at that size (get_font_width(2) × get_font_height(2)); the marker row stays
// one pixel.
inline constexpr int font_width = 1863;
inline constexpr int font_height = 13;
constexpr int get_font_width(int scale) {
    return font_width * scale;
}
constexpr int get_font_height(int scale) {
    return (font_height - 1) * scale + 1;
}
std::vector<std::uint8_t> draw_font(int scale = 1);

} // namespace resources::pictures
