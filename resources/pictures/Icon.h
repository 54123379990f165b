#pragma once

#include "resources/pictures/Canvas.h"

namespace resources::pictures {

// The application's icon, size × size pixels: the face's cat in its beret, head and shoulders,
// on a white tile with rounded corners and a black edge; transparent outside the tile (the
// canvas's coverage). Drawn for each size, not scaled from another.
Canvas draw_icon(int size);

} // namespace resources::pictures
