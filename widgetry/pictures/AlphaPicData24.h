#pragma once

#include "widgetry/pictures/PicDataOps.h"
#include "widgetry/pictures/PicPixelReaders.h"

#include <cstdint>

namespace widgetry {

// A direct-colour picture with alpha (kind 1, depth 24): blue, green, red, alpha per pixel.
// Alpha 255 copies the whole pixel; softer alphas blend as (s × a + d × (255 − a)) >> 8.
class AlphaPicData24 final : public AlphaPicOps<AlphaPicData24, pic::Alpha24Pixels> {
public:
    // pixels: width × height 4-byte pixels (blue, green, red, alpha). They stay owned by the caller
    // and must outlive the picture.
    AlphaPicData24(std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
        : AlphaPicOps(width, height, {pixels}) {}

    int draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const override;
};

} // namespace widgetry
