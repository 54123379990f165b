/*
 * Sends up messages to the parent and returns its answer; other messages go to the node's own
 * handler.
 */
#include "widgetry/tree/SPTreeNodeInterface.h"

#include "widgetry/messages/MessageUp.h"
#include "widgetry/messages/ShowObject.h"

namespace widgetry {

int SPTreeNodeInterface::process_message(MessageInterface& message) {
    if (dynamic_cast<MessageUp*>(&message) != nullptr) {
        // A node without a parent answers -1, distinct from the 0 for a message not consumed.
        return _parent != nullptr ? _parent->process_message(message) : -1;
    }
    if (const auto* show = dynamic_cast<ShowObject*>(&message)) {
        _visible = show->show;
    }
    return process_node_message(message);
}

int SPTreeNodeInterface::process_node_message(MessageInterface&) {
    return 0;
}

} // namespace widgetry
