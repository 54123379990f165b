#pragma once

#include "widgetry/messages/MessageInterface.h"

namespace widgetry {

// Anything that takes messages: tree nodes, controls and the window.
//
// Result convention: for down messages 0 means "not consumed" (delivery goes on) and any other
// value "consumed" (delivery stops); for up messages 0 means the request was performed and -1
// that nobody could take it (no parent, no window, or the window refused).
class MessageHandlerInterface {
public:
    virtual ~MessageHandlerInterface() = default;
    virtual int process_message(MessageInterface& message) = 0;
};

} // namespace widgetry
