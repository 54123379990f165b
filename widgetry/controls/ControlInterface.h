#pragma once

#include "widgetry/controls/PictureSlot.h"
#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/tree/BoundingBoxDefaultChecker.h"

#include <array>
#include <cstdint>
#include <vector>

namespace widgetry {

class ClearTimer;
class Disconnecting;
class EventListenerInterface;
class Invalidate;
class KeyPressed;
class LayerPainter;
class MouseCapture;
class MouseCaptureLost;
class MouseClick;
class MouseDirectCapture;
class MouseDirectMove;
class MouseDirectRelease;
class MouseMove;
class MouseRelease;
class MouseWheelMove;
class Notify;
class Redraw;
class RedrawBegin;
class RedrawEnd;
class SetTimer;
class ShowObject;
class TextInputFinished;

// Gesture flags passed with every value change.
namespace gesture_flag {
inline constexpr std::int32_t reset = 1;  // double-click reset to the default
inline constexpr std::int32_t glide = 50; // the value still glides after the gesture ended
inline constexpr std::int32_t user = 200; // the user's gesture
} // namespace gesture_flag

// Base of the tree's leaves: a value (normally 0…1) with a listener that may veto and filter
// changes, a box for hit tests, and the dispatch of messages to one handler per kind.
//
// Dispatch: the busy flag is set for the whole call; the listener hears before_message and
// after_message around the handler. Hidden controls answer 0 to the three redraw kinds without
// calling their handlers. Up kinds are passed to the parent (-1 without one); kinds outside the
// table give -1.
//
// Editor thread; a value change from another thread may call set_value_external, which sends
// an Invalidate up the tree.
class ControlInterface : public BoundingBoxDefaultChecker, public MessageHandlerInterface {
public:
    static constexpr int nbr_highlights = 4;

    ControlInterface() = default;
    ControlInterface(const ControlInterface&) = delete;
    ControlInterface& operator=(const ControlInterface&) = delete;

    int process_message(MessageInterface& message) override;

    // p in window coordinates: p minus the absolute position tested against the box.
    bool hit_test(Point p) const override;
    virtual void request_redraw() { invalidate(); }
    // Ends any drag, glide or animation; releases what the control holds.
    virtual void cancel_interaction() {}
    // Called when a click gives the control the focus.
    virtual void set_focus(bool focus);
    // Not used by the toolkit's controls.
    virtual void set_hover(bool hover);
    // Shows or hides highlight slot (0 to 3).
    virtual void show_highlight(int slot, bool on);

    // The change protocol: every listener may veto (may_change), then filter_gesture_value and
    // value_changed run in turn, then the value is stored and, with redraw-on-change, redrawn.
    // false when vetoed.
    bool set_value(double value, std::int32_t flag);
    // The same for a value from outside the control (filter_external_value); always redraws.
    bool set_value_external(double value, std::int32_t flag);
    double get_value() const { return _value; }
    void set_default_value(double value) { _default_value = value; }
    double get_default_value() const { return _default_value; }
    bool reset_to_default(std::int32_t flag) { return set_value(_default_value, flag); }

    // Asks every listener may_change (stopping at the first false); when none refused, calls
    // every listener's begin_gesture.
    void begin_gesture(std::int32_t flag);
    void end_gesture(std::int32_t flag);

    // Installs listener (not owned; null removes it). Throws std::runtime_error
    // "widgetry::ControlInterface::set_listener() : Recursive call." while the control is busy
    // (inside a listener call or a message).
    void set_listener(EventListenerInterface* listener);
    EventListenerInterface* get_listener() const;

    // Position relative to the parent group; the absolute position follows when the control has
    // a parent and is visible.
    void set_position(Point position);
    Point get_position() const { return _relative_position; }
    // Set by the parent group when it moves.
    void set_absolute_position(Point position) { _absolute_position = position; }
    Point get_absolute_position() const { return _absolute_position; }

    void set_parent(MessageHandlerInterface* parent) { _parent = parent; }
    MessageHandlerInterface* get_parent() const { return _parent; }
    bool is_visible() const { return _visible; }
    // A control that is not focusable ignores presses (it is disabled).
    void set_focusable(bool focusable) { _focusable = focusable; }
    bool is_focusable() const { return _focusable; }
    bool is_focused() const { return _focused; }
    bool is_highlight_shown(int slot) const;
    void set_redraw_on_change(bool redraw) { _redraw_on_change = redraw; }
    bool is_busy() const { return _busy; }

    // The extra picture list, drawn last when shown.
    void add_extra_picture(const Picture& picture);
    void set_extra_picture_offset(Point offset) { _extra_offset = offset; }
    // Shows entry number of the list (a negative number shows none) and repaints.
    void show_extra_picture(int number);

    // Sends an Invalidate of the box (window coordinates) up, only while visible.
    void invalidate();

protected:
    // Handlers, one per message kind. Defaults: pass the up kinds to the parent, ignore the
    // rest (0).
    virtual int on_invalidate(Invalidate& message);
    virtual int on_redraw_begin(RedrawBegin& message);
    virtual int on_redraw(Redraw& message);
    virtual int on_redraw_end(RedrawEnd& message);
    virtual int on_mouse_capture(MouseCapture& message);
    virtual int on_mouse_release(MouseRelease& message);
    virtual int on_mouse_capture_lost(MouseCaptureLost& message);
    virtual int on_mouse_move(MouseMove& message);
    virtual int on_mouse_click(MouseClick& message);
    virtual int on_set_timer(SetTimer& message);
    virtual int on_clear_timer(ClearTimer& message);
    virtual int on_notify(Notify& message);
    virtual int on_key_pressed(KeyPressed& message);
    virtual int on_text_input_finished(TextInputFinished& message);
    virtual int on_show_object(ShowObject& message);
    virtual int on_disconnecting(Disconnecting& message);
    virtual int on_mouse_direct_capture(MouseDirectCapture& message);
    virtual int on_mouse_direct_release(MouseDirectRelease& message);
    virtual int on_mouse_direct_move(MouseDirectMove& message);
    virtual int on_mouse_wheel_move(MouseWheelMove& message);

    // Hands message to the parent; -1 without one.
    int pass_up(MessageInterface& message);
    // Draws the shown extra picture, if any.
    void draw_extra_picture(const LayerPainter& painter) const;

    double _value = 0.0;
    double _default_value = 0.5;
    Point _absolute_position;
    Point _relative_position;
    bool _focusable = true;
    bool _focused = false;
    std::array<bool, nbr_highlights> _highlight_flags{};
    MessageHandlerInterface* _parent = nullptr;
    // At most one entry.
    std::vector<EventListenerInterface*> _listeners;
    bool _visible = false;
    bool _redraw_on_change = true;
    bool _busy = false;
    std::vector<PictureSlot> _extra_pictures;
    int _extra_index = -1;
    Point _extra_offset;
    bool _extra_shown = false;

private:
    int dispatch(MessageInterface& message);
    template <typename Filter>
    bool change_value(double value, std::int32_t flag, Filter filter);
};

} // namespace widgetry
