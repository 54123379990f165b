#pragma once

#include "widgetry/pictures/OpaquePicBase.h"
#include "widgetry/pictures/PicDataOps.h"
#include "widgetry/pictures/PicPixelReaders.h"

#include <cstdint>

namespace widgetry {

// An opaque direct-colour picture (kind 0, depth 24): blue, green, red, unused per pixel. draw
// copies the whole 32-bit word.
class PicData24 final : public PicDataOps<OpaquePicBase, PicData24, pic::Direct24Pixels> {
public:
    // pixels: width × height 4-byte pixels (blue, green, red, unused). They stay owned by the
    // caller and must outlive the picture.
    PicData24(std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
        : PicDataOps(width, height, {pixels}) {}

    int draw(const Rect& view, RenderingBufferInterface& buffer, const Rect& clip) const override;
};

} // namespace widgetry
