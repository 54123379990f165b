#pragma once

#include "widgetry/messages/GraphicMessage.h"
#include "widgetry/messages/MessageDown.h"

namespace widgetry {

// The repaint of area (window coordinates) is over.
class RedrawEnd : public GraphicMessage, public MessageDown {
public:
    explicit RedrawEnd(const Rect& area_) : MessageDown(area_) {}
};

} // namespace widgetry
