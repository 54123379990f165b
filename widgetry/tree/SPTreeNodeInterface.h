#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"

#include <cstdint>
#include <limits>

namespace widgetry {

// Base of every node of the widget tree (groups and backgrounds). Nodes start unplaced and
// invisible. Up messages climb to the parent; down messages go to process_node_message after a
// ShowObject has set the visible flag. Editor thread only.
class SPTreeNodeInterface : public MessageHandlerInterface {
public:
    static constexpr Point unplaced{std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::min()};

    int process_message(MessageInterface& message) override;
    virtual void set_position(Point position) { _position = position; }
    // Ends whatever the node is doing with the user (nothing here).
    virtual void cancel_interaction() {}
    // Handles a down message; 0 = not consumed.
    virtual int process_node_message(MessageInterface& message);

    Point get_position() const { return _position; }
    // parent is not owned.
    void set_parent(MessageHandlerInterface* parent) { _parent = parent; }
    MessageHandlerInterface* get_parent() const { return _parent; }
    bool is_visible() const { return _visible; }

protected:
    Point _position = unplaced;
    MessageHandlerInterface* _parent = nullptr;
    bool _visible = false;
    Rect _extent{-536870912, -536870912, 536870911, 536870911};
};

} // namespace widgetry
