#pragma once

#include "widgetry/messages/MessageDown.h"
#include "widgetry/pointer/MouseMessage.h"

namespace widgetry {

// Sent to every direct-move listener on each pointer motion: position is the pointer relative
// to the receiving control's anchor.
class MouseDirectMove : public MessageDown, public MouseMessage {
public:
    explicit MouseDirectMove(Point position_) : MessageDown(Rect(position_)), position(position_) {}

    Point position;
};

} // namespace widgetry
