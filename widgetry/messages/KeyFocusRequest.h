#pragma once

#include "widgetry/messages/KeyboardMessage.h"
#include "widgetry/messages/MessageUp.h"

namespace widgetry {

// Asks the window for the keys it knows (KeyPressed) while wanted is true, and gives them back
// with wanted false: for a wait that Escape may end. How the window takes them is its
// platform's business (on X11 it listens to the keyboard while it holds the focus or the
// pointer; on Win32 it takes the focus and gives it back afterwards).
class KeyFocusRequest : public MessageUp, public KeyboardMessage {
public:
    explicit KeyFocusRequest(bool wanted_) : wanted(wanted_) {}

    bool wanted;
};

} // namespace widgetry
