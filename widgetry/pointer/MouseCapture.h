#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/messages/MessageUp.h"
#include "widgetry/pointer/CaptureMode.h"
#include "widgetry/pointer/MouseMessage.h"

#include <cstdint>

namespace widgetry {

// handler wants every pointer message until it sends MouseRelease (mode: capture_mode).
class MouseCapture : public MessageUp, public MouseMessage {
public:
    MouseCapture(MessageHandlerInterface& handler_, std::int32_t mode_)
        : handler(&handler_), mode(mode_) {}

    MessageHandlerInterface* handler;
    std::int32_t mode;
};

} // namespace widgetry
