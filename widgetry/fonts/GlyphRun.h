#pragma once

#include <cstdint>

namespace widgetry {

// One glyph of a font picture: the columns first_column … first_column + width − 1.
struct GlyphRun {
    std::int32_t width = 0;
    std::int32_t first_column = 0;
};

} // namespace widgetry
