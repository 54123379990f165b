#pragma once

#include "widgetry/messages/MessageUp.h"

namespace widgetry {

class ControlInterface;

// Unregisters control as a direct-move listener.
class MouseDirectRelease : public MessageUp {
public:
    explicit MouseDirectRelease(ControlInterface& control_) : control(&control_) {}

    ControlInterface* control;
};

} // namespace widgetry
