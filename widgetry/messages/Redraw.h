#pragma once

#include "widgetry/messages/GraphicMessage.h"
#include "widgetry/messages/MessageDown.h"
#include "widgetry/window/RenderingBufferInterface.h"

namespace widgetry {

// Paint area (window coordinates) into buffer; buffer pixel (0, 0) stands for window pixel
// (area.x0, area.y0). The area is never larger than the buffer.
class Redraw : public GraphicMessage, public MessageDown {
public:
    Redraw(RenderingBufferInterface& buffer_, const Rect& area_)
        : MessageDown(area_), buffer(buffer_) {}

    RenderingBufferInterface& buffer;
};

} // namespace widgetry
