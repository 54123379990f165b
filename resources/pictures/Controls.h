#pragma once

#include "resources/pictures/Canvas.h"
#include "resources/pictures/FaceLayout.h"

namespace resources::pictures {

// The pictures that move: knob caps, the switch's two states and the drag arrow.
Canvas draw_knob(const KnobLayout& knob);
Canvas draw_switch(bool on);
Canvas draw_drag_arrow();

} // namespace resources::pictures
