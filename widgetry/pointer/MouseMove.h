#pragma once

#include "widgetry/messages/MessageDown.h"
#include "widgetry/pointer/MouseMessage.h"

namespace widgetry {

// The pointer moved to position (window coordinates), or by position when the receiver holds a
// relative capture. The area is the single point at position.
class MouseMove : public MessageDown, public MouseMessage {
public:
    explicit MouseMove(Point position_) : MessageDown(Rect(position_)), position(position_) {}

    Point position;
};

} // namespace widgetry
