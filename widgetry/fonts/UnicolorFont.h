#pragma once

#include "widgetry/fonts/FontInterface.h"

#include <cstdint>

namespace widgetry {

// A font of coverage bytes (kind 2, depth 0), drawn in one colour:
// d = d + (((c − d) × coverage) >> 8) per channel.
class UnicolorFont final : public FontInterface {
public:
    // coverage: width × height bytes, owned by the caller, outliving the font.
    UnicolorFont(std::int32_t width, std::int32_t height, const std::uint8_t* coverage);

    int draw_glyphs(const Rect& src, Point dest, RenderingBufferInterface& buffer,
                    std::uint32_t colour) const override;

private:
    const std::uint8_t* _coverage;
};

} // namespace widgetry
