#pragma once

namespace widgetry {

// Marks messages about the pointer; a group hands these to its topmost control first. A separate
// base, so a run-time type test can ask for the family.
class MouseMessage {
public:
    virtual ~MouseMessage() = default;
};

} // namespace widgetry
