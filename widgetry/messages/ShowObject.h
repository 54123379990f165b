#pragma once

#include "widgetry/messages/MessageDown.h"

namespace widgetry {

// Shows (show true) or hides the receiving nodes.
class ShowObject : public MessageDown {
public:
    ShowObject(const Rect& area_, bool show_) : MessageDown(area_), show(show_) {}

    bool show;
};

} // namespace widgetry
