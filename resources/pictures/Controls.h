#pragma once

#include "resources/pictures/Canvas.h"
#include "resources/pictures/FaceLayout.h"

namespace resources::pictures {

// The pictures that move: knob caps, the switch's two states and the drag arrow, at scale
// pixels per unit (1 or 2; the hotspots scale with the pictures).
Canvas draw_knob(const KnobLayout& knob, int scale = 1);
Canvas draw_switch(bool on, int scale = 1);
Canvas draw_drag_arrow(int scale = 1);

} // namespace resources::pictures
