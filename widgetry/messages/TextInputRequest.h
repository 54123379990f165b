#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/messages/MessageUp.h"
#include "widgetry/tree/Rect.h"

#include <string>

namespace widgetry {

// Opens a one-line text editor over area (window coordinates; its height also sets the font
// height). handler receives TextInputFinished when the editor closes.
class TextInputRequest : public MessageUp {
public:
    TextInputRequest(MessageHandlerInterface& handler_, std::string text_, const Rect& area_)
        : handler(&handler_), text(std::move(text_)), area(area_) {}

    MessageHandlerInterface* handler;
    std::string text;
    Rect area;
};

} // namespace widgetry
