#pragma once

#include "widgetry/messages/GraphicMessage.h"
#include "widgetry/messages/MessageDown.h"

namespace widgetry {

// A repaint of area (window coordinates) is about to start.
class RedrawBegin : public GraphicMessage, public MessageDown {
public:
    explicit RedrawBegin(const Rect& area_) : MessageDown(area_) {}
};

} // namespace widgetry
