#pragma once

#include "widgetry/messages/MessageDown.h"
#include "widgetry/pointer/MouseMessage.h"

namespace widgetry {

// Tells the capture holder that it no longer holds the pointer.
class MouseCaptureLost : public MessageDown, public MouseMessage {
public:
    MouseCaptureLost() : MessageDown(Rect()) {}
};

} // namespace widgetry
