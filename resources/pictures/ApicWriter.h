#pragma once

#include "resources/pictures/Canvas.h"

#include <cstdint>
#include <vector>

namespace resources::pictures {

// APIC resources from canvases. The palettes hold white as entry 0 and black as entry 1;
// each pixel takes the nearer of the two (or the single entry) and its coverage as alpha.

// Kind 0 (opaque), depth 8, two palette entries; uncovered pixels are white.
std::vector<std::uint8_t> make_opaque_pic(const Canvas& canvas);
// Kind 1 (alpha), depth 8, two palette entries.
std::vector<std::uint8_t> make_alpha_pic(const Canvas& canvas);
// Kind 1 (alpha), depth 8, one palette entry (white): only the coverage matters.
std::vector<std::uint8_t> make_alpha_pic_white(const Canvas& canvas);
// Kind 2 (unicolour font), depth 0: coverage bytes, width × height.
std::vector<std::uint8_t> make_unicolor_font(int width, int height,
                                             const std::vector<std::uint8_t>& coverage);

} // namespace resources::pictures
