#pragma once

#include "widgetry/AlphaPicBase.h"
#include "widgetry/PicPixelReaders.h"
#include "widgetry/WholePictureOps.h"

#include <cstdint>

namespace widgetry {

// A direct-colour picture with alpha (kind 1, depth 24): blue, green, red, alpha per pixel.
// Alpha 255 copies the whole pixel; softer alphas blend as (s × a + d × (255 − a)) >> 8.
class AlphaPicData24 final
    : public WholePictureOps<AlphaPicBase, AlphaPicData24, pic::Alpha24Pixels> {
public:
    // pixels: width × height 4-byte pixels (blue, green, red, alpha). They stay owned by the caller
    // and must outlive the picture.
    AlphaPicData24(std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
        : WholePictureOps(width, height, {pixels}) {}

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
};

} // namespace widgetry
