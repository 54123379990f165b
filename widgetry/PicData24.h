#pragma once

#include "widgetry/OpaquePicBase.h"

#include <cstdint>

namespace widgetry {

// An opaque direct-colour picture (kind 0, depth 24): blue, green, red, unused per pixel. draw
// copies the whole 32-bit word.
class PicData24 final : public OpaquePicBase {
public:
    // pixels: width × height 4-byte pixels (blue, green, red, unused). They stay owned by the
    // caller and must outlive the picture.
    PicData24(std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
        : OpaquePicBase(width, height), _pixels(pixels) {}

    int draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const override;
    int draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                      const Rect& clip) const override;
    int draw_add(const Rect& view, RenderingBufferInterface& buffer,
                 const Rect& clip) const override;
    int crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                     float factor) const override;
    int accumulate(std::uint32_t* sums) const override;
    int copy_to(std::uint32_t* dest) const override;

private:
    const std::uint8_t* _pixels;
};

} // namespace widgetry
