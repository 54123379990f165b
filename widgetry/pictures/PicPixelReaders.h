#pragma once

// How the four picture storage forms give the colour (a 0xXXRRGGBB word) and the alpha of
// picture pixel index i. The pointers refer to resource memory checked by the loader.

#include <cstddef>
#include <cstdint>

namespace widgetry::pic {

inline constexpr int alpha_opaque = 255;

// A little-endian 32-bit word at any alignment.
inline std::uint32_t read_word(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Pixel readers of the four storage forms.
struct Palette8Pixels {
    const std::uint8_t* pixels;
    const std::uint8_t* palette;
    std::uint32_t colour(std::size_t i) const {
        return read_word(palette + std::size_t{4} * pixels[i]);
    }
    int alpha(std::size_t) const { return alpha_opaque; }
};
struct Direct24Pixels {
    const std::uint8_t* pixels;
    std::uint32_t colour(std::size_t i) const { return read_word(pixels + 4 * i); }
    int alpha(std::size_t) const { return alpha_opaque; }
};
struct Alpha8Pixels {
    const std::uint8_t* pixels;
    const std::uint8_t* palette;
    std::uint32_t colour(std::size_t i) const {
        return read_word(palette + std::size_t{4} * pixels[2 * i]);
    }
    int alpha(std::size_t i) const { return pixels[2 * i + 1]; }
};
struct Alpha24Pixels {
    const std::uint8_t* pixels;
    std::uint32_t colour(std::size_t i) const { return read_word(pixels + 4 * i); }
    int alpha(std::size_t i) const { return pixels[4 * i + 3]; }
};

} // namespace widgetry::pic
