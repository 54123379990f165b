#pragma once

#include "widgetry/messages/MessageUp.h"

namespace widgetry {

class ControlInterface;

// Registers control as a direct-move listener: it receives MouseDirectMove on every
// pointer motion.
class MouseDirectCapture : public MessageUp {
public:
    explicit MouseDirectCapture(ControlInterface& control_) : control(&control_) {}

    ControlInterface* control;
};

} // namespace widgetry
