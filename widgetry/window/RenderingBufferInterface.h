#pragma once

#include "widgetry/tree/Point.h"

#include <cstdint>

namespace widgetry {

// The 32-bit drawing surface that pictures and fonts paint into. Pixels are row-major, top row
// first, row stride = width pixels; each pixel holds blue, green, red and a fourth byte that
// drawing never reads (as a little-endian word: 0xXXRRGGBB). Used on the editor's thread.
class RenderingBufferInterface {
public:
    virtual ~RenderingBufferInterface() = default;

    std::int32_t get_width() const { return _width; }
    std::int32_t get_height() const { return _height; }

    // Address of the top-left pixel; width × height pixels follow.
    virtual std::uint32_t* get_pixels() = 0;

    // Copies the buffer's top-left size.x × size.y pixels to the screen at dest.
    virtual void present(Point dest, Point size) = 0;

protected:
    RenderingBufferInterface(std::int32_t width, std::int32_t height)
        : _width(width), _height(height) {}

    std::int32_t _width;
    std::int32_t _height;
};

} // namespace widgetry
