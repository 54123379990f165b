#pragma once

#include "widgetry/messages/MessageDown.h"

namespace widgetry {

// The window is about to close.
class Disconnecting : public MessageDown {
public:
    Disconnecting() : MessageDown(whole_plane_area) {}
};

} // namespace widgetry
