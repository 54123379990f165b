#pragma once

#include "widgetry/pictures/PicDataOps.h"
#include "widgetry/pictures/PicPixelReaders.h"

#include <cstdint>

namespace widgetry {

// A palettised picture with alpha (kind 1, depth 8): palette index and alpha per pixel. Alpha
// 255 replaces the whole buffer pixel with the palette entry; softer alphas blend as
// d + (((s − d) × a) >> 8).
class AlphaPicData8 final : public AlphaPicOps<AlphaPicData8, pic::Alpha8Pixels> {
public:
    // pixels: width × height byte pairs (palette index, alpha 0 transparent … 255 opaque); palette:
    // 4-byte entries (blue, green, red, unused) covering every index the pixels use. Both stay
    // owned by the caller and must outlive the picture.
    AlphaPicData8(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                  const std::uint8_t* palette)
        : AlphaPicOps(width, height, {pixels, palette}) {}

    int draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const override;
};

} // namespace widgetry
