#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace widgetry {

// Encodes width × height pixels (row-major, top row first, each 0xXXRRGGBB as in the rendering
// buffer; the fourth byte is ignored) as an 8-bit RGB PNG with uncompressed deflate blocks.
// Empty for non-positive sizes.
std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height,
                                     const std::uint32_t* pixels);

// Writes the same PNG to path; false when the file cannot be written.
bool write_png(const std::string& path, std::int32_t width, std::int32_t height,
               const std::uint32_t* pixels);

} // namespace widgetry
