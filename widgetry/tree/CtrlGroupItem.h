#pragma once

#include "widgetry/tree/CtrlGroupNodeInterface.h"

#include <vector>

namespace widgetry {

// A group of the widget tree. Pointer messages reach the topmost control first (the last
// added), then the sub-groups from the last; every other down message goes bottom-up, sub-groups
// first, then the controls in insertion order. A control takes part when the message's point
// hits it, or when its box overlaps the message's area. A control that answers non-zero, or a
// control or group added during the delivery, stops the delivery.
//
// Delivery never allocates; adding may. Editor thread only.
class CtrlGroupItem : public CtrlGroupNodeInterface {
public:
    int add_control(ControlInterface& control) override;
    void add_group(CtrlGroupNodeInterface& group) override;
    // Stores position, passes it unchanged to every sub-group and places every control at
    // position + its relative position.
    void set_position(Point position) override;
    int process_node_message(MessageInterface& message) override;

    int get_nbr_controls() const { return static_cast<int>(_controls.size()); }

private:
    bool takes_part(const ControlInterface& control, const Rect& area) const;
    int deliver_to_controls_top_first(MessageInterface& message, const Rect& area);
    int deliver_to_controls_in_order(MessageInterface& message, const Rect& area);
    int deliver_to_groups_top_first(MessageInterface& message);
    int deliver_to_groups_in_order(MessageInterface& message);

    std::vector<CtrlGroupNodeInterface*> _groups;
    std::vector<ControlInterface*> _controls;
    bool _controls_changed = false;
    bool _groups_changed = false;
};

} // namespace widgetry
