#pragma once

namespace widgetry {

// Marks messages about the keyboard and text entry. A separate base, so a run-time type test can
// ask for the family.
class KeyboardMessage {
public:
    virtual ~KeyboardMessage() = default;
};

} // namespace widgetry
