#pragma once

#include "widgetry/fonts/FontInterface.h"

#include <cstdint>

namespace widgetry {

// A font of palettised pixels (kind 1, depth 8): byte pairs (palette index, transparency
// 0 opaque … 255 transparent), drawn in their own colours; the colour argument is not used.
class MulticolorFont final : public FontInterface {
public:
    // pixels: width × height byte pairs; palette: 4-byte entries covering every index used.
    // Both owned by the caller, outliving the font.
    MulticolorFont(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                   const std::uint8_t* palette);

    int draw_glyphs(const Rect& src, Point dest, RenderingBufferInterface& buffer,
                    std::uint32_t colour) const override;

private:
    const std::uint8_t* _pixels;
    const std::uint8_t* _palette;
};

} // namespace widgetry
