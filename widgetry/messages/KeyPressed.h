#pragma once

#include "widgetry/messages/KeyboardMessage.h"
#include "widgetry/messages/MessageDown.h"

#include <cstdint>

namespace widgetry {

// A recognised key went down. No window of this toolkit sends it yet.
class KeyPressed : public MessageDown, public KeyboardMessage {
public:
    explicit KeyPressed(std::int32_t kind_) : MessageDown(Rect()), kind(kind_) {}

    std::int32_t kind;
};

} // namespace widgetry
