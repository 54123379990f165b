#pragma once

#include "widgetry/OpaquePicBase.h"

#include <cstdint>

namespace widgetry {

// An opaque palettised picture (kind 0, depth 8): one palette index per pixel. draw copies the
// palette colour; multiply and add blend per channel.
class PicData8 final : public OpaquePicBase {
public:
    // pixels: width × height bytes of palette indices; palette: 4-byte entries (blue, green, red,
    // unused) covering every index the pixels use. Both stay owned by the caller and must outlive
    // the picture.
    PicData8(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
             const std::uint8_t* palette)
        : OpaquePicBase(width, height), _pixels(pixels), _palette(palette) {}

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
    const std::uint8_t* _palette;
};

} // namespace widgetry
