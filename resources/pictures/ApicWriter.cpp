/*
 * Turns canvases and coverage bytes into picture resources in memory. Each maker has start write
 * the header and palette, then appends the pixels row by row from y = 0. Opaque pictures take one
 * byte per pixel (palette index), alpha pictures two (index, then alpha), and fonts one coverage
 * byte.
 */
#include "resources/pictures/ApicWriter.h"

#include <algorithm>
#include <cmath>

namespace resources::pictures {

namespace {

constexpr std::uint32_t marker = 0xFFFFFFFFu;
constexpr std::uint32_t header_bytes = 36;
constexpr std::uint32_t palette_entry_bytes = 4;
constexpr std::uint8_t index_white = 0;
constexpr std::uint8_t index_black = 1;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Writes the least significant byte first, whatever the machine's own order: 36 becomes 24 00
    // 00 00 in hexadecimal.
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

// Header and palette; pixels follow at the returned size.
std::vector<std::uint8_t> start(std::uint32_t kind, std::uint32_t depth, int width, int height,
                                std::uint32_t palette_size) {
    std::vector<std::uint8_t> out;
    // Pixels begin at 44 with two palette entries, at 40 with one and at 36 with none. The nine
    // words below fill header_bytes exactly (9 × 4 = 36), so the two must change together.
    const std::uint32_t pixel_offset = header_bytes + palette_size * palette_entry_bytes;
    for (std::uint32_t v :
         {marker, header_bytes, kind, depth, static_cast<std::uint32_t>(width),
          static_cast<std::uint32_t>(height), palette_size, pixel_offset, header_bytes}) {
        put32(out, v);
    }
    const std::uint32_t colours[] = {0x00FFFFFFu, 0x00000000u}; // white, black
    // palette_size may be at most 2, the number of colours listed.
    for (std::uint32_t i = 0; i < palette_size; ++i) {
        put32(out, colours[i]);
    }
    return out;
}

std::uint8_t to_byte(double v) {
    // Clamping comes first, so that the cast cannot wrap. 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

std::uint8_t nearest_index(double ink) {
    return ink < 0.5 ? index_black : index_white;
}

} // namespace

std::vector<std::uint8_t> make_opaque_pic(const Canvas& canvas) {
    std::vector<std::uint8_t> out = start(0, 8, canvas.get_width(), canvas.get_height(), 2);
    for (int y = 0; y < canvas.get_height(); ++y) {
        for (int x = 0; x < canvas.get_width(); ++x) {
            // Over white paper: uncovered parts are white.
            const double c = canvas.get_coverage(x, y);
            // Black ink (0) at coverage 0.6 gives 0.4 and turns black; at coverage 0.25 it gives
            // 0.75 and stays white.
            const double ink = canvas.get_ink(x, y) * c + (1.0 - c);
            out.push_back(nearest_index(ink));
        }
    }
    return out;
}

std::vector<std::uint8_t> make_alpha_pic(const Canvas& canvas) {
    std::vector<std::uint8_t> out = start(1, 8, canvas.get_width(), canvas.get_height(), 2);
    for (int y = 0; y < canvas.get_height(); ++y) {
        for (int x = 0; x < canvas.get_width(); ++x) {
            const std::uint8_t alpha = to_byte(canvas.get_coverage(x, y));
            // Coverage below 1/510 rounds to alpha 0; such a pixel takes the white entry even if
            // its ink is black.
            out.push_back(alpha == 0 ? index_white : nearest_index(canvas.get_ink(x, y)));
            out.push_back(alpha);
        }
    }
    return out;
}

std::vector<std::uint8_t> make_alpha_pic_white(const Canvas& canvas) {
    std::vector<std::uint8_t> out = start(1, 8, canvas.get_width(), canvas.get_height(), 1);
    for (int y = 0; y < canvas.get_height(); ++y) {
        for (int x = 0; x < canvas.get_width(); ++x) {
            out.push_back(index_white);
            out.push_back(to_byte(canvas.get_coverage(x, y)));
        }
    }
    return out;
}

std::vector<std::uint8_t> make_unicolor_font(int width, int height,
                                             const std::vector<std::uint8_t>& coverage) {
    std::vector<std::uint8_t> out = start(2, 0, width, height, 0);
    out.insert(out.end(), coverage.begin(), coverage.end());
    return out;
}

} // namespace resources::pictures
