#pragma once

#include "widgetry/pictures/Picture.h"

namespace widgetry {

// An entry of a picture list (knob frames, switch states, extra pictures): a Picture and
// whether it was set.
struct PictureSlot {
    Picture picture;
    bool present = false;

    void set(const Picture& p) {
        picture = p;
        present = true;
    }
};

} // namespace widgetry
