#pragma once

#include "widgetry/AlphaPicBase.h"

#include <cstdint>

namespace widgetry {

// A direct-colour picture with alpha (kind 1, depth 24): blue, green, red, alpha per pixel.
// Alpha 255 copies the whole pixel; softer alphas blend as (s × a + d × (255 − a)) >> 8.
class AlphaPicData24 final : public AlphaPicBase {
public:
    // pixels: width × height 4-byte pixels (blue, green, red, alpha). They stay owned by the caller
    // and must outlive the picture.
    AlphaPicData24(std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
        : AlphaPicBase(width, height), _pixels(pixels) {}

    int draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const override;
    int draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                      const Rect& clip) const override;
    int draw_add(const Rect& view, RenderingBufferInterface& buffer,
                 const Rect& clip) const override;
    int draw_rotated_opacity(float place_x, float place_y, Point size, float angle,
                             RenderingBufferInterface& buffer, const Rect& clip,
                             float opacity) const override;
    int draw_at_opacity(float place_x, float place_y, Point size, RenderingBufferInterface& buffer,
                        const Rect& clip, float opacity) const override;
    int crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                     float factor) const override;
    int accumulate(std::uint32_t* sums) const override;
    int copy_to(std::uint32_t* dest) const override;

private:
    const std::uint8_t* _pixels;
};

} // namespace widgetry
