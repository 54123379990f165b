#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace widgetry {

// What the fourth byte of a pixel is: ignored (RGB), or the pixel's alpha (RGBA, 0xAARRGGBB,
// not premultiplied).
enum class PngChannels { rgb, rgba };

// Encodes width × height pixels (row-major, top row first, each 0xXXRRGGBB as in the rendering
// buffer) as an 8-bit RGB or RGBA PNG with uncompressed deflate blocks. Empty for non-positive
// sizes.
std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height,
                                     const std::uint32_t* pixels,
                                     PngChannels channels = PngChannels::rgb);

// Writes the same PNG to path; false when the file cannot be written.
bool write_png(const std::string& path, std::int32_t width, std::int32_t height,
               const std::uint32_t* pixels, PngChannels channels = PngChannels::rgb);

} // namespace widgetry
