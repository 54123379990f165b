#pragma once

#include "widgetry/messages/MessageDown.h"
#include "widgetry/pointer/MouseButtons.h"
#include "widgetry/pointer/MouseMessage.h"

#include <cstdint>

namespace widgetry {

// A button went down or up at position (window coordinates).
class MouseClick : public MessageDown, public MouseMessage {
public:
    MouseClick(Point position_, std::uint32_t buttons_, std::uint32_t modifiers_,
               std::uint32_t double_click_)
        : MessageDown(Rect(position_)), position(position_), buttons(buttons_),
          modifiers(modifiers_), double_click(double_click_) {}

    Point position;
    // The buttons held after the event (mouse_button bits); 0 for the release of the last one.
    std::uint32_t buttons;
    // key_modifier bits.
    std::uint32_t modifiers;
    // mouse_button bits of a double-click; 0 for a plain press or release.
    std::uint32_t double_click;
};

} // namespace widgetry
