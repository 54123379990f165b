#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/messages/MessageUp.h"
#include "widgetry/pointer/MouseMessage.h"
#include "widgetry/tree/Point.h"

namespace widgetry {

// handler gives the capture back. Without a position the window puts a relatively captured
// pointer back where the capture began; with one, at position (window coordinates).
class MouseRelease : public MessageUp, public MouseMessage {
public:
    explicit MouseRelease(MessageHandlerInterface& handler_) : handler(&handler_) {}
    MouseRelease(MessageHandlerInterface& handler_, Point position_)
        : handler(&handler_), position(position_), has_position(true) {}

    MessageHandlerInterface* handler;
    Point position;
    bool has_position = false;
};

} // namespace widgetry
