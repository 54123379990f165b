#pragma once

#include "sys/Resource.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace widgetry_test {

// Builds APIC resources byte by byte: the nine header words, then the palette entries, then
// the pixel bytes, with the offsets filled in to match.
struct ApicBlock {
    std::uint32_t marker = 0xFFFFFFFFu;
    std::int32_t header_size = 36;
    std::int32_t kind = 1;
    std::int32_t depth = 8;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::vector<std::uint32_t> palette = {0x00FFFFFFu, 0x00000000u};
    std::vector<std::uint8_t> pixels = {0, 255};
    // Overrides of the computed fields, for malformed blocks.
    std::int32_t palette_size_override = -2;
    std::int32_t pixel_offset_override = -2;
    std::int32_t palette_offset_override = -2;

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        const auto put = [&out](std::uint32_t v) {
            for (int k = 0; k < 4; ++k) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
            }
        };
        const auto pick = [](std::int32_t over, std::int32_t computed) {
            return static_cast<std::uint32_t>(over != -2 ? over : computed);
        };
        const auto nbr_entries = static_cast<std::int32_t>(palette.size());
        put(marker);
        put(static_cast<std::uint32_t>(header_size));
        put(static_cast<std::uint32_t>(kind));
        put(static_cast<std::uint32_t>(depth));
        put(static_cast<std::uint32_t>(width));
        put(static_cast<std::uint32_t>(height));
        put(pick(palette_size_override, nbr_entries));
        put(pick(pixel_offset_override, 36 + 4 * nbr_entries));
        put(pick(palette_offset_override, 36));
        for (std::uint32_t entry : palette) {
            put(entry);
        }
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

inline sys::ResourceBytes as_resource(const std::vector<std::uint8_t>& bytes) {
    return {bytes.data(), bytes.size()};
}

// 32-bit little-endian pixel bytes (blue, green, red, fourth) for depth-24 pictures.
inline std::vector<std::uint8_t> words_to_bytes(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t w : words) {
        for (int k = 0; k < 4; ++k) {
            out.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
        }
    }
    return out;
}

} // namespace widgetry_test
