#pragma once

#include "widgetry/pictures/OpaquePicBase.h"
#include "widgetry/pictures/PicDataOps.h"
#include "widgetry/pictures/PicPixelReaders.h"

#include <cstdint>

namespace widgetry {

// An opaque palettised picture (kind 0, depth 8): one palette index per pixel. draw copies the
// palette colour; multiply and add blend per channel.
class PicData8 final : public PicDataOps<OpaquePicBase, PicData8, pic::Palette8Pixels> {
public:
    // pixels: width × height bytes of palette indices; palette: 4-byte entries (blue, green, red,
    // unused) covering every index the pixels use. Both stay owned by the caller and must outlive
    // the picture.
    PicData8(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
             const std::uint8_t* palette)
        : PicDataOps(width, height, {pixels, palette}) {}

    int draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const override;
};

} // namespace widgetry
