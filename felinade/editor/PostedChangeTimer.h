#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"

#include <cstdint>

namespace felinade {

class FelinadeGui;

// The editor's own window timer: at every tick it lets the editor apply the parameter
// changes that other threads posted and follow MIDI learn. Editor thread.
class PostedChangeTimer : public widgetry::MessageHandlerInterface {
public:
    // Seconds between two looks at the posted changes (the controls' own timer rhythm).
    static constexpr float period_s = 0.03f;

    explicit PostedChangeTimer(FelinadeGui& gui) : _gui(gui) {}

    // Asks window for the timer; 0, or -1 when the window refused (it is not open).
    int start(widgetry::MessageHandlerInterface& window);
    // Runs the editor's tick on a timer Notify; 0 for any other message.
    int process_message(widgetry::MessageInterface& message) override;

private:
    FelinadeGui& _gui;
    std::int32_t _timer_id = -1;
};

} // namespace felinade
