#pragma once

#include "widgetry/messages/MessageInterface.h"

namespace widgetry {

// A request travelling from a control through its parents to the window.
class MessageUp : public MessageInterface {};

} // namespace widgetry
