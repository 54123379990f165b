#pragma once

#include "widgetry/MessageDown.h"

namespace widgetry {

// The window is about to close.
class Disconnecting : public MessageDown {
public:
    Disconnecting() : MessageDown(whole_plane_area) {}
};

} // namespace widgetry
