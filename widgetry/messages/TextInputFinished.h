#pragma once

#include "widgetry/messages/KeyboardMessage.h"
#include "widgetry/messages/MessageDown.h"

#include <string>

namespace widgetry {

// The text editor closed. text is its content (at most 1023 bytes); accepted is true after
// Enter or a loss of focus, false after Escape.
class TextInputFinished : public MessageDown, public KeyboardMessage {
public:
    TextInputFinished(std::string text_, bool accepted_)
        : MessageDown(Rect()), text(std::move(text_)), accepted(accepted_) {}

    std::string text;
    // Left empty by the toolkit's editors.
    std::string extra;
    bool accepted;
};

} // namespace widgetry
