#pragma once

#include "widgetry/messages/GraphicMessage.h"
#include "widgetry/messages/MessageUp.h"
#include "widgetry/tree/Rect.h"

namespace widgetry {

// Asks the window to repaint area (window coordinates) later.
class Invalidate : public MessageUp, public GraphicMessage {
public:
    explicit Invalidate(const Rect& area_) : area(area_) {}

    Rect area;
};

} // namespace widgetry
