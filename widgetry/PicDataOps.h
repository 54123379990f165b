#pragma once

#include "widgetry/PicDataInterface.h"

#include <cstdint>

namespace widgetry {

// The whole-picture operations (crossfade, accumulate, copy), written once for every picture
// class: Base is the opaque or alpha base, Self the concrete class, Pixels its pixel reader
// (widgetry/PicPixelReaders.h).
template <typename Base, typename Self, typename Pixels>
class WholePictureOps : public Base {
public:
    int crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                     float factor) const override;
    int accumulate(std::uint32_t* sums) const override;
    int copy_to(std::uint32_t* dest) const override;

protected:
    WholePictureOps(std::int32_t width, std::int32_t height, Pixels px)
        : Base(width, height), _px(px) {}

    Pixels _px;
};

} // namespace widgetry
