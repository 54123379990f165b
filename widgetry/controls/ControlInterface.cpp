/*
 * Gives controls their default behaviour: message dispatch, value changes, gestures, position and
 * extra pictures. A message enters at process_message, which lets the listeners see it before and
 * after dispatch picks the handler for its kind. Handlers either answer 0 or pass the message to
 * the parent. Value changes run through the listeners, which can refuse or alter them. While
 * listeners are being called from these paths, _busy is set and set_listener throws.
 */
#include "widgetry/controls/ControlInterface.h"

#include "widgetry/controls/LayerPainter.h"
#include "widgetry/messages/ClearTimer.h"
#include "widgetry/messages/Disconnecting.h"
#include "widgetry/messages/Invalidate.h"
#include "widgetry/messages/KeyPressed.h"
#include "widgetry/messages/Notify.h"
#include "widgetry/messages/Redraw.h"
#include "widgetry/messages/RedrawBegin.h"
#include "widgetry/messages/RedrawEnd.h"
#include "widgetry/messages/SetTimer.h"
#include "widgetry/messages/ShowObject.h"
#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/pointer/MouseCapture.h"
#include "widgetry/pointer/MouseCaptureLost.h"
#include "widgetry/pointer/MouseClick.h"
#include "widgetry/pointer/MouseDirectCapture.h"
#include "widgetry/pointer/MouseDirectMove.h"
#include "widgetry/pointer/MouseDirectRelease.h"
#include "widgetry/pointer/MouseMove.h"
#include "widgetry/pointer/MouseRelease.h"
#include "widgetry/pointer/MouseWheelMove.h"
#include "widgetry/tree/EventListenerInterface.h"
#include "widgetry/tree/SPTreeNodeInterface.h"

#include <stdexcept>

namespace widgetry {

namespace {

// Sets a busy flag for a scope and gives it back its previous value.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : _busy(busy), _previous(busy) { _busy = true; }
    // Restores the earlier value instead of false, because scopes nest: a value change made inside
    // process_message must leave the flag set for the rest of that message.
    ~BusyScope() { _busy = _previous; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& _busy;
    bool _previous;
};

// Calls handler when message is of kind Kind; answers whether it was.
template <typename Kind, typename Handler>
bool try_kind(MessageInterface& message, int& result, Handler handler) {
    // The cast also matches classes derived from Kind. On a mismatch result is left alone, so the
    // caller can try the next kind.
    if (auto* m = dynamic_cast<Kind*>(&message)) {
        result = handler(*m);
        return true;
    }
    return false;
}

} // namespace

int ControlInterface::process_message(MessageInterface& message) {
    // The loops below iterate over _listeners, which set_listener would clear under them. The flag
    // makes it throw instead.
    BusyScope busy(_busy);
    for (EventListenerInterface* listener : _listeners) {
        listener->before_message(message);
    }
    const int result = dispatch(message);
    for (EventListenerInterface* listener : _listeners) {
        listener->after_message(message);
    }
    return result;
}

int ControlInterface::dispatch(MessageInterface& message) {
    // The tests below are joined by ||, so the first match ends the chain and one handler at most
    // runs. MessageUp comes last to catch upward messages without a handler of their own, such as
    // MenuRequest. While the control is hidden, the redraw kinds answer 0 without reaching their
    // handlers.
    int r = -1;
    // The order of the tests is the order of precedence of the kinds.
    if (try_kind<Invalidate>(message, r, [&](auto& m) { return on_invalidate(m); }) ||
        try_kind<Redraw>(message, r, [&](auto& m) { return _visible ? on_redraw(m) : 0; }) ||
        try_kind<RedrawBegin>(message, r,
                              [&](auto& m) { return _visible ? on_redraw_begin(m) : 0; }) ||
        try_kind<RedrawEnd>(message, r, [&](auto& m) { return _visible ? on_redraw_end(m) : 0; }) ||
        try_kind<MouseCapture>(message, r, [&](auto& m) { return on_mouse_capture(m); }) ||
        try_kind<MouseRelease>(message, r, [&](auto& m) { return on_mouse_release(m); }) ||
        try_kind<MouseCaptureLost>(message, r, [&](auto& m) { return on_mouse_capture_lost(m); }) ||
        try_kind<MouseMove>(message, r, [&](auto& m) { return on_mouse_move(m); }) ||
        try_kind<MouseClick>(message, r,
                             [&](MouseClick& m) {
                                 // A click with no button down does not take the focus. Otherwise
                                 // the flag, the listeners and set_focus come first, so
                                 // on_mouse_click already runs with the focus in place.
                                 if (m.buttons != 0 && _focusable) {
                                     _focused = true;
                                     for (EventListenerInterface* listener : _listeners) {
                                         listener->focus_gained();
                                     }
                                     set_focus(true);
                                 }
                                 return on_mouse_click(m);
                             }) ||
        try_kind<SetTimer>(message, r, [&](auto& m) { return on_set_timer(m); }) ||
        try_kind<ClearTimer>(message, r, [&](auto& m) { return on_clear_timer(m); }) ||
        try_kind<Notify>(message, r, [&](auto& m) { return on_notify(m); }) ||
        try_kind<KeyPressed>(message, r, [&](auto& m) { return on_key_pressed(m); }) ||
        try_kind<TextInputFinished>(message, r,
                                    [&](auto& m) { return on_text_input_finished(m); }) ||
        try_kind<ShowObject>(message, r,
                             [&](ShowObject& m) {
                                 // Set before the handler runs, so on_show_object sees the new
                                 // state, and an invalidate() from it while hiding sends nothing.
                                 _visible = m.show;
                                 const int result = on_show_object(m);
                                 // Any interaction in progress is cancelled after the handler,
                                 // once the control is hidden.
                                 if (!_visible) {
                                     cancel_interaction();
                                 }
                                 return result;
                             }) ||
        try_kind<Disconnecting>(message, r, [&](auto& m) { return on_disconnecting(m); }) ||
        try_kind<MouseDirectCapture>(message, r,
                                     [&](auto& m) { return on_mouse_direct_capture(m); }) ||
        try_kind<MouseDirectRelease>(message, r,
                                     [&](auto& m) { return on_mouse_direct_release(m); }) ||
        try_kind<MouseDirectMove>(message, r, [&](auto& m) { return on_mouse_direct_move(m); }) ||
        try_kind<MouseWheelMove>(message, r, [&](auto& m) { return on_mouse_wheel_move(m); }) ||
        try_kind<MessageUp>(message, r, [&](auto& m) { return pass_up(m); })) {
        return r;
    }
    // No kind matched. pass_up also gives -1 when there is no parent.
    return -1;
}

bool ControlInterface::hit_test(Point p) const {
    // Brings the point into the control's own coordinates: with the control at (100, 50), the
    // point (110, 55) is tested as (10, 5).
    return BoundingBoxDefaultChecker::hit_test(p - _absolute_position);
}

// An empty default for derived controls; dispatch calls it with true on a focusing click.
void ControlInterface::set_focus(bool) {}

void ControlInterface::set_hover(bool) {}

void ControlInterface::show_highlight(int slot, bool on) {
    // A slot outside 0 to nbr_highlights - 1 is ignored here and reads as false in
    // is_highlight_shown.
    if (slot >= 0 && slot < nbr_highlights) {
        _highlight_flags[slot] = on;
    }
}

bool ControlInterface::is_highlight_shown(int slot) const {
    return slot >= 0 && slot < nbr_highlights && _highlight_flags[slot];
}

// Asks, filters, then announces, in three separate passes, so one refusal stops the change before
// any listener has handled the value. Each listener receives the previous one's result: if the
// first filter halves and the second adds 0.1, 0.8 becomes 0.4 and then 0.5. True means that the
// change was accepted, even if the value is the same as before.
template <typename Filter>
bool ControlInterface::change_value(double value, std::int32_t flag, Filter filter) {
    BusyScope busy(_busy);
    for (EventListenerInterface* listener : _listeners) {
        if (!listener->may_change(flag)) {
            return false;
        }
    }
    for (EventListenerInterface* listener : _listeners) {
        value = filter(*listener, value);
    }
    // Listeners can still adjust the value here. _value keeps the old one until the last of them
    // has answered.
    for (EventListenerInterface* listener : _listeners) {
        value = listener->value_changed(value, flag);
    }
    _value = value;
    return true;
}

bool ControlInterface::set_value(double value, std::int32_t flag) {
    const bool changed =
        change_value(value, flag, [flag](EventListenerInterface& listener, double v) {
            return listener.filter_gesture_value(v, flag);
        });
    // A gesture redraws only if _redraw_on_change is set, while set_value_external redraws after
    // every accepted change.
    if (changed && _redraw_on_change) {
        request_redraw();
    }
    return changed;
}

bool ControlInterface::set_value_external(double value, std::int32_t flag) {
    const bool changed =
        change_value(value, flag, [flag](EventListenerInterface& listener, double v) {
            return listener.filter_external_value(v, flag);
        });
    if (changed) {
        request_redraw();
    }
    return changed;
}

// All listeners are asked before the first is told, so a refusal by one means that none hears of
// the gesture.
void ControlInterface::begin_gesture(std::int32_t flag) {
    BusyScope busy(_busy);
    for (EventListenerInterface* listener : _listeners) {
        if (!listener->may_change(flag)) {
            return;
        }
    }
    for (EventListenerInterface* listener : _listeners) {
        listener->begin_gesture(flag);
    }
}

// Asks no permission, so listeners are told of the end even if begin_gesture was refused.
void ControlInterface::end_gesture(std::int32_t flag) {
    BusyScope busy(_busy);
    for (EventListenerInterface* listener : _listeners) {
        listener->end_gesture(flag);
    }
}

// Replaces whatever listeners there were; null just removes them. The old ones are dropped from
// the list, not deleted.
void ControlInterface::set_listener(EventListenerInterface* listener) {
    if (_busy) {
        throw std::runtime_error("widgetry::ControlInterface::set_listener() : Recursive call.");
    }
    _listeners.clear();
    if (listener != nullptr) {
        _listeners.push_back(listener);
        listener->attach_control(this);
    }
}

EventListenerInterface* ControlInterface::get_listener() const {
    return _listeners.empty() ? nullptr : _listeners.front();
}

void ControlInterface::set_position(Point position) {
    _relative_position = position;
    if (_parent != nullptr && _visible) {
        // The absolute position follows only while the control is visible and its parent is a tree
        // node: a parent at (100, 50) and a position of (10, 5) give (110, 55). In other cases
        // just the relative position changes.
        if (const auto* node = dynamic_cast<const SPTreeNodeInterface*>(_parent)) {
            _absolute_position = node->get_position() + position;
        }
    }
}

void ControlInterface::add_extra_picture(const Picture& picture) {
    _extra_pictures.push_back({picture, true});
}

void ControlInterface::show_extra_picture(int number) {
    _extra_index = number;
    // A negative number hides the extra picture. A number past the end is accepted here, and
    // draw_extra_picture then draws nothing.
    _extra_shown = number >= 0;
    request_redraw();
}

void ControlInterface::draw_extra_picture(const LayerPainter& painter) const {
    if (!_extra_shown || _extra_index < 0 ||
        _extra_index >= static_cast<int>(_extra_pictures.size())) {
        return;
    }
    const PictureSlot& slot = _extra_pictures[static_cast<std::size_t>(_extra_index)];
    if (slot.present) {
        painter.at(slot.picture, static_cast<float>(_extra_offset.x),
                   static_cast<float>(_extra_offset.y));
    }
}

void ControlInterface::invalidate() {
    if (_visible) {
        // The box is moved to absolute coordinates. Sending the message through process_message
        // lets this control's listeners see it before on_invalidate hands it to the parent. It
        // lives on the stack, so it is valid only during the call.
        Invalidate message(_box.moved(_absolute_position));
        process_message(message);
    }
}

int ControlInterface::pass_up(MessageInterface& message) {
    return _parent != nullptr ? _parent->process_message(message) : -1;
}

int ControlInterface::on_invalidate(Invalidate& m) {
    return pass_up(m);
}
int ControlInterface::on_redraw_begin(RedrawBegin&) {
    return 0;
}
int ControlInterface::on_redraw(Redraw&) {
    return 0;
}
int ControlInterface::on_redraw_end(RedrawEnd&) {
    return 0;
}
// Capture and release requests, like the timer and direct ones below, are passed up by default. An
// override that handles one without calling pass_up keeps it from the parent.
int ControlInterface::on_mouse_capture(MouseCapture& m) {
    return pass_up(m);
}
int ControlInterface::on_mouse_release(MouseRelease& m) {
    return pass_up(m);
}
// Answers 0, which means handled, where an unknown message gives -1.
int ControlInterface::on_mouse_capture_lost(MouseCaptureLost&) {
    return 0;
}
int ControlInterface::on_mouse_move(MouseMove&) {
    return 0;
}
int ControlInterface::on_mouse_click(MouseClick&) {
    return 0;
}
int ControlInterface::on_set_timer(SetTimer& m) {
    return pass_up(m);
}
int ControlInterface::on_clear_timer(ClearTimer& m) {
    return pass_up(m);
}
int ControlInterface::on_notify(Notify&) {
    return 0;
}
int ControlInterface::on_key_pressed(KeyPressed&) {
    return 0;
}
int ControlInterface::on_text_input_finished(TextInputFinished&) {
    return 0;
}
int ControlInterface::on_show_object(ShowObject&) {
    return 0;
}
int ControlInterface::on_disconnecting(Disconnecting&) {
    return 0;
}
int ControlInterface::on_mouse_direct_capture(MouseDirectCapture& m) {
    return pass_up(m);
}
int ControlInterface::on_mouse_direct_release(MouseDirectRelease& m) {
    return pass_up(m);
}
int ControlInterface::on_mouse_direct_move(MouseDirectMove&) {
    return 0;
}
int ControlInterface::on_mouse_wheel_move(MouseWheelMove&) {
    return 0;
}

} // namespace widgetry
