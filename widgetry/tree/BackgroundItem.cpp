#include "widgetry/tree/BackgroundItem.h"

#include "widgetry/messages/Redraw.h"

namespace widgetry {

int BackgroundItem::process_node_message(MessageInterface& message) {
    auto* redraw = dynamic_cast<Redraw*>(&message);
    // An unplaced background has no place to paint at.
    if (redraw != nullptr && _position != unplaced) {
        _picture.draw(redraw->area.moved({-_position.x, -_position.y}), redraw->buffer);
    }
    return 0;
}

} // namespace widgetry
