#pragma once

#include "sys/Resource.h"
#include "widgetry/fonts/FontInterface.h"
#include "widgetry/pictures/PicDataInterface.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace widgetry {

// The nine-word little-endian header that starts every APIC resource.
struct ApicHeader {
    std::uint32_t marker = 0;      // non-zero (0xFFFFFFFF in the module's resources)
    std::int32_t header_size = 0;  // at least 36
    std::int32_t kind = 0;         // pictures: 0 opaque, 1 alpha; fonts: 1 multicolour, 2 unicolour
    std::int32_t depth = 0;        // pictures: 8 or 24; fonts: 8 or 0
    std::int32_t width = 0;        // pixels
    std::int32_t height = 0;       // pixels
    std::int32_t palette_size = 0; // entries of 4 bytes, 0…256 with depth 8
    std::int32_t pixel_offset = 0; // bytes from the start of the resource
    std::int32_t palette_offset = 0;
};

inline constexpr std::int32_t apic_header_bytes = 36;
inline constexpr std::int32_t apic_max_palette = 256;

// Reads the header; empty when the block is shorter than a header or the header breaks a
// rule: zero marker, header size below 36, both width and height negative, or with depth 8 a
// palette size outside 0…256. Kind and depth are checked by the loaders.
std::optional<ApicHeader> read_apic_header(const sys::ResourceBytes& bytes);

// Builds a picture over the resource bytes (nothing is copied, so they must outlive it), or
// null when the header is refused, the kind and depth name no picture class, or the pixels or
// the palette entries the pixels use would lie past the end of the block.
std::unique_ptr<PicDataInterface> load_pic(const sys::ResourceBytes& bytes);

// The same for fonts: kind 1 depth 8 (multicolour) or kind 2 depth 0 (unicolour).
std::unique_ptr<FontInterface> load_font(const sys::ResourceBytes& bytes);

} // namespace widgetry
