/*
 * Passes messages and positions down through one group of the widget tree. process_node_message
 * picks the walking order from the kind of message, and the deliver functions walk one list each.
 * Only controls are filtered by takes_part; sub-groups get the message without an area check. The
 * lists hold plain pointers and nothing here removes an entry, so added objects must outlive their
 * use by the group.
 */
#include "widgetry/tree/CtrlGroupItem.h"

#include "widgetry/controls/ControlInterface.h"
#include "widgetry/messages/MessageDown.h"
#include "widgetry/messages/ShowObject.h"
#include "widgetry/pointer/MouseMessage.h"

namespace widgetry {

int CtrlGroupItem::add_control(ControlInterface& control) {
    control.set_parent(this);
    _controls.push_back(&control);
    _controls_changed = true;
    // Sent straight to the control, without takes_part, so its box and position do not matter.
    ShowObject show(whole_plane_area, _visible);
    control.process_message(show);
    return static_cast<int>(_controls.size());
}

void CtrlGroupItem::add_group(CtrlGroupNodeInterface& group) {
    // Without a parent the sub-group's controls could not reach the window (no repaint, no
    // timer, no capture).
    if (group.get_parent() == nullptr) {
        group.set_parent(this);
    }
    _groups.push_back(&group);
    _groups_changed = true;
}

void CtrlGroupItem::set_position(Point position) {
    SPTreeNodeInterface::set_position(position);
    for (CtrlGroupNodeInterface* group : _groups) {
        group->set_position(position);
    }
    for (ControlInterface* control : _controls) {
        // Saturating, so that an unplaced group places its controls out of reach.
        const Point rel = control->get_position();
        // A group at (100, 50) puts a control with relative position (10, 5) at (110, 55).
        control->set_absolute_position(
            {Rect::add_sat(position.x, rel.x), Rect::add_sat(position.y, rel.y)});
    }
}

// A point is left to the control's own hit_test, which may be finer than its box. A larger area is
// compared with the box moved by the group's position and then the control's: with those at (100,
// 50) and (10, 5), a box (0, 0, 20, 10) is tested as (110, 55, 130, 65).
bool CtrlGroupItem::takes_part(const ControlInterface& control, const Rect& area) const {
    if (area.is_point()) {
        return control.hit_test(area.get_origin());
    }
    const Point rel = control.get_position();
    return control.get_box().moved(_position).moved(rel).overlaps(area);
}

int CtrlGroupItem::deliver_to_controls_top_first(MessageInterface& message, const Rect& area) {
    // Cleared first, so that an addition made before this delivery does not stop it.
    _controls_changed = false;
    int result = 0;
    // i runs from the size down to 1 and indexes i - 1, because an unsigned counter could not go
    // below zero to end the loop.
    for (auto i = _controls.size(); i > 0 && result == 0 && !_controls_changed; --i) {
        ControlInterface& control = *_controls[i - 1];
        if (takes_part(control, area)) {
            result = control.process_message(message);
        }
    }
    return result;
}

int CtrlGroupItem::deliver_to_controls_in_order(MessageInterface& message, const Rect& area) {
    _controls_changed = false;
    int result = 0;
    for (std::size_t i = 0; i < _controls.size() && result == 0 && !_controls_changed; ++i) {
        ControlInterface& control = *_controls[i];
        if (takes_part(control, area)) {
            result = control.process_message(message);
        }
    }
    return result;
}

int CtrlGroupItem::deliver_to_groups_top_first(MessageInterface& message) {
    _groups_changed = false;
    int result = 0;
    for (auto i = _groups.size(); i > 0 && result == 0 && !_groups_changed; --i) {
        result = _groups[i - 1]->process_message(message);
    }
    return result;
}

int CtrlGroupItem::deliver_to_groups_in_order(MessageInterface& message) {
    _groups_changed = false;
    int result = 0;
    for (std::size_t i = 0; i < _groups.size() && result == 0 && !_groups_changed; ++i) {
        result = _groups[i]->process_message(message);
    }
    return result;
}

int CtrlGroupItem::process_node_message(MessageInterface& message) {
    const auto* down = dynamic_cast<MessageDown*>(&message);
    if (down == nullptr) {
        return 0;
    }
    // Copied: a handler may change the message.
    const Rect area = down->area;
    if (dynamic_cast<MouseMessage*>(&message) != nullptr) {
        // The second list is walked whenever the first gives 0, even if an addition cut the first
        // walk short.
        const int result = deliver_to_controls_top_first(message, area);
        return result != 0 ? result : deliver_to_groups_top_first(message);
    }
    // The reverse of the pointer order: what is painted last lies on top and is asked first about
    // the pointer.
    const int result = deliver_to_groups_in_order(message);
    return result != 0 ? result : deliver_to_controls_in_order(message, area);
}

} // namespace widgetry
