#pragma once

namespace widgetry {

// Marks messages about timers (SetTimer, ClearTimer, Notify). A separate base, so a run-time type
// test can ask for the family.
class TimerMessage {
public:
    virtual ~TimerMessage() = default;
};

} // namespace widgetry
