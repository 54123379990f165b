#pragma once

#include "widgetry/pictures/AlphaPicBase.h"
#include "widgetry/pictures/PicDataInterface.h"

#include <cstdint>

namespace widgetry {

// The operations that read pixels the same way whatever the storage form, written once for
// every picture class: Base is the opaque or alpha base, Self the concrete class, Pixels its
// pixel reader (widgetry/PicPixelReaders.h). Opaque readers answer alpha 255, for which the
// alpha rules of multiply and add are the plain ones.
template <typename Base, typename Self, typename Pixels>
class PicDataOps : public Base {
public:
    int draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                      const Rect& clip) const override;
    int draw_add(const Rect& view, RenderingBufferInterface& buffer,
                 const Rect& clip) const override;
    int crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                     float factor) const override;
    int accumulate(std::uint32_t* sums) const override;
    int copy_to(std::uint32_t* dest) const override;

protected:
    PicDataOps(std::int32_t width, std::int32_t height, Pixels px) : Base(width, height), _px(px) {}

    Pixels _px;
};

// Adds the bilinear fractional and rotated drawing of the alpha pictures.
template <typename Self, typename Pixels>
class AlphaPicOps : public PicDataOps<AlphaPicBase, Self, Pixels> {
public:
    int draw_rotated_opacity(float place_x, float place_y, Point size, float angle,
                             RenderingBufferInterface& buffer, const Rect& clip,
                             float opacity) const override;
    int draw_at_opacity(float place_x, float place_y, Point size, RenderingBufferInterface& buffer,
                        const Rect& clip, float opacity) const override;

protected:
    using PicDataOps<AlphaPicBase, Self, Pixels>::PicDataOps;
};

} // namespace widgetry
