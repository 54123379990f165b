#pragma once

#include "widgetry/messages/MessageDown.h"
#include "widgetry/pointer/MouseMessage.h"

#include <cstdint>

namespace widgetry {

// The wheel turned by steps notches (positive away from the user) at position.
class MouseWheelMove : public MessageDown, public MouseMessage {
public:
    MouseWheelMove(Point position_, float steps_, std::uint32_t modifiers_)
        : MessageDown(Rect(position_)), position(position_), steps(steps_), modifiers(modifiers_) {}

    Point position;
    // Set to 0 by the window; kept for receivers that read it.
    std::int32_t reserved = 0;
    float steps;
    // key_modifier bits.
    std::uint32_t modifiers;
};

} // namespace widgetry
