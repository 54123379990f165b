/*
 * Keeps a block of pixels in a vector and, in place of a screen copy, records each present call.
 */
#include "widgetry/window/RenderingBufferMemory.h"

#include <algorithm>
#include <cstddef>

namespace widgetry {

// Negative sides are clamped on the way to the base, which is built before _pixels, so the
// allocation uses _width and _height, not the raw arguments.
RenderingBufferMemory::RenderingBufferMemory(std::int32_t width, std::int32_t height,
                                             std::uint32_t fill)
    : RenderingBufferInterface(std::max(width, 0), std::max(height, 0)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), fill) {}

void RenderingBufferMemory::present(Point dest, Point size) {
    ++_nbr_presents;
    _last_dest = dest;
    _last_size = size;
}

std::uint32_t RenderingBufferMemory::get_pixel(std::int32_t x, std::int32_t y) const {
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                   static_cast<std::size_t>(x)];
}

void RenderingBufferMemory::fill(std::uint32_t value) {
    std::fill(_pixels.begin(), _pixels.end(), value);
}

} // namespace widgetry
