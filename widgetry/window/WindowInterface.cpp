/*
 * Turns native events into messages for two object trees, background and controls, and answers the
 * requests those trees send up through process_message. Pointer events pass through route_pointer,
 * which picks the capture holder or else the control root and, in a relative capture, turns
 * positions into distances. Painting cuts an area into buffer-sized tiles, each sent to both roots
 * and then presented. Capture state is shared by capture, release, route_pointer and
 * drop_capture_holder. Requests are refused unless a native window exists, so open comes first,
 * and close tells the trees before it destroys the window.
 */
#include "widgetry/window/WindowInterface.h"

#include "sys/Clock.h"
#include "widgetry/controls/ControlInterface.h"
#include "widgetry/menus/MenuInterface.h"
#include "widgetry/messages/ClearTimer.h"
#include "widgetry/messages/Disconnecting.h"
#include "widgetry/messages/Invalidate.h"
#include "widgetry/messages/MenuRequest.h"
#include "widgetry/messages/MenuStop.h"
#include "widgetry/messages/Redraw.h"
#include "widgetry/messages/RedrawBegin.h"
#include "widgetry/messages/RedrawEnd.h"
#include "widgetry/messages/SetTimer.h"
#include "widgetry/messages/ShowObject.h"
#include "widgetry/messages/TextInputRequest.h"
#include "widgetry/messages/TextInputStop.h"
#include "widgetry/pointer/MouseCapture.h"
#include "widgetry/pointer/MouseCaptureLost.h"
#include "widgetry/pointer/MouseClick.h"
#include "widgetry/pointer/MouseDirectCapture.h"
#include "widgetry/pointer/MouseDirectMove.h"
#include "widgetry/pointer/MouseDirectRelease.h"
#include "widgetry/pointer/MouseMove.h"
#include "widgetry/pointer/MouseRelease.h"
#include "widgetry/pointer/MouseWheelMove.h"
#include "widgetry/tree/BackgroundNodeInterface.h"
#include "widgetry/tree/CtrlGroupNodeInterface.h"
#include "widgetry/window/TextLineEditorInterface.h"

#include <algorithm>

namespace widgetry {

namespace {

// A relative capture re-centres the pointer at most this often, and neither re-centres nor
// puts the pointer back before the capture is this old (a click is not a drag).
constexpr std::uint32_t recentre_interval_ms = 100;
constexpr std::uint32_t min_drag_ms = 250;

} // namespace

WindowInterface::WindowInterface(Point editor_size,
                                 std::unique_ptr<RenderingBufferInterface> buffer,
                                 std::unique_ptr<TextLineEditorInterface> text_editor,
                                 std::unique_ptr<MenuInterface> menu)
    : _editor_size(editor_size), _window_size(editor_size), _buffer(std::move(buffer)),
      _text_editor(std::move(text_editor)), _menu(std::move(menu)) {}

// Does not close the window: the derived overrides are gone by now, so a derived destructor has to
// call close.
WindowInterface::~WindowInterface() = default;

void WindowInterface::set_background_root(BackgroundNodeInterface* root) {
    _background_root = root;
    if (root != nullptr) {
        root->set_parent(this);
    }
}

void WindowInterface::set_control_root(CtrlGroupNodeInterface* root) {
    _control_root = root;
    if (root != nullptr) {
        root->set_parent(this);
    }
}

// Background first puts the controls on top when drawing; closing goes the other way round. A
// missing root is skipped.
void WindowInterface::send_to_roots(MessageInterface& message, bool controls_first) {
    MessageHandlerInterface* first = _background_root;
    MessageHandlerInterface* second = _control_root;
    if (controls_first) {
        std::swap(first, second);
    }
    if (first != nullptr) {
        first->process_message(message);
    }
    if (second != nullptr) {
        second->process_message(message);
    }
}

int WindowInterface::open(void* parent) {
    if (has_native()) {
        return 0;
    }
    _pointer_hidden = false;
    if (!create_native(parent, get_native_size())) {
        return -1;
    }
    // Sent only once the native window exists, because process_message refuses the timers and
    // invalidations that objects may ask for while being shown.
    ShowObject show(whole_plane_area, true);
    send_to_roots(show, false);
    return 0;
}

void WindowInterface::close() {
    if (!has_native()) {
        return;
    }
    // The trees hear of the closing while the native window still exists, so they can still
    // release the capture or clear timers; after destroy_native, process_message answers -1. A
    // holder left over then gets MouseCaptureLost, and the remaining timers go without a message.
    Disconnecting disconnecting;
    send_to_roots(disconnecting, true);
    ShowObject hide(whole_plane_area, false);
    send_to_roots(hide, true);
    if (_text_editor != nullptr && _text_editor->is_open()) {
        _text_editor->stop();
    }
    destroy_native();
    drop_capture_holder();
    _timers.clear();
}

void WindowInterface::set_size(Point size) {
    _editor_size = size;
    if (!has_native()) {
        return;
    }
    if (_resizable) {
        resize_native(size);
    } else {
        invalidate_native(Rect(0, 0, _window_size.x, _window_size.y));
    }
}

void WindowInterface::set_scale(int scale, Point size) {
    _scale = scale;
    if (_menu != nullptr) {
        _menu->set_scale(scale);
    }
    _window_size = size;
    _editor_size = size;
    if (has_native()) {
        resize_native(size);
    }
}

void WindowInterface::set_menu_font(const FontInterface* font) {
    if (_menu != nullptr) {
        _menu->set_font(font);
    }
}

void WindowInterface::tick() {
    _timers.tick();
}

void WindowInterface::restore_focus() {
    if (_text_editor != nullptr) {
        _text_editor->restore_focus();
    }
}

void WindowInterface::drop_capture_holder() {
    if (_pointer_hidden) {
        show_pointer();
        _pointer_hidden = false;
    }
    // The holder is copied and cleared before it is told, so a capture it starts from
    // MouseCaptureLost survives. The native capture is not given back here: the callers have
    // released it, lost it or destroyed the window.
    MessageHandlerInterface* holder = _capture_holder;
    _capture_holder = nullptr;
    _capture_mode = capture_mode::plain;
    if (holder != nullptr) {
        MouseCaptureLost lost;
        holder->process_message(lost);
    }
}

MessageHandlerInterface* WindowInterface::route_pointer(Point& position) {
    if (_capture_holder == nullptr) {
        return _control_root;
    }
    if (_capture_mode == capture_mode::relative) {
        const Point raw = position;
        // With the last position at (100, 100), an event at (103, 98) becomes the distance (3,
        // -2), and its raw position is the base for the next one.
        position = position - _last_position;
        _last_position = raw;
        const std::uint32_t now = sys::get_time_ms();
        // For a capture at 0 ms, an event at 100 ms passes the first test but not the second; one
        // at 250 ms re-centres, and the next may do so at 350 ms.
        if (now - _recentre_time_ms >= recentre_interval_ms &&
            now - _capture_time_ms >= min_drag_ms) {
            // Set before the pointer moves, so a move event caused by the re-centring measures no
            // distance instead of a jump back.
            _last_position = _capture_point;
            _recentre_time_ms = now;
            move_pointer(_capture_point);
        }
    }
    return _capture_holder;
}

void WindowInterface::send_direct_moves(Point position) {
    // By index: a listener may unregister itself while it is told.
    for (std::size_t i = 0; i < _direct_move_listeners.size(); ++i) {
        ControlInterface* control = _direct_move_listeners[i];
        MouseDirectMove move(position - control->get_absolute_position());
        control->process_message(move);
    }
}

void WindowInterface::handle_mouse_move(Point position) {
    tick();
    // Must precede route_pointer, which may overwrite position with a distance; listeners need the
    // window position, and they get it whoever holds the capture.
    send_direct_moves(position);
    if (MessageHandlerInterface* receiver = route_pointer(position)) {
        MouseMove move(position);
        receiver->process_message(move);
    }
}

void WindowInterface::handle_mouse_button(Point position, std::uint32_t buttons,
                                          std::uint32_t modifiers, std::uint32_t double_click) {
    restore_focus();
    // During a relative capture a click or wheel step also carries a distance and moves the base
    // for the next event.
    if (MessageHandlerInterface* receiver = route_pointer(position)) {
        MouseClick click(position, buttons, modifiers, double_click);
        receiver->process_message(click);
    }
}

void WindowInterface::handle_mouse_wheel(Point position, float steps, std::uint32_t modifiers) {
    if (MessageHandlerInterface* receiver = route_pointer(position)) {
        MouseWheelMove wheel(position, steps, modifiers);
        receiver->process_message(wheel);
    }
}

void WindowInterface::handle_capture_changed() {
    restore_focus();
    drop_capture_holder();
}

void WindowInterface::handle_paint(const Rect& area) {
    tick();
    const Rect editor(0, 0, _editor_size.x, _editor_size.y);
    const Rect inside = area.intersected(editor);
    if (!inside.is_empty()) {
        redraw(inside);
    }
    const Point native = get_native_size();
    // For a 300 × 200 editor in a 400 × 250 window, below is (0, 200, 400, 250) and right is (300,
    // 0, 400, 200); they do not overlap, so no pixel is filled twice.
    const Rect below = Rect(0, _editor_size.y, native.x, native.y).intersected(area);
    const Rect right = Rect(_editor_size.x, 0, native.x, _editor_size.y).intersected(area);
    for (const Rect& strip : {below, right}) {
        if (!strip.is_empty()) {
            fill_outside_editor(strip);
        }
    }
}

void WindowInterface::handle_destroyed() {
    drop_capture_holder();
}

void WindowInterface::redraw(const Rect& area) {
    const std::int32_t tile_w = _buffer->get_width();
    const std::int32_t tile_h = _buffer->get_height();
    if (tile_w <= 0 || tile_h <= 0) {
        return;
    }
    RedrawBegin begin(area);
    send_to_roots(begin, false);
    for (std::int32_t x = area.x0; x < area.x1; x += tile_w) {
        for (std::int32_t y = area.y0; y < area.y1; y += tile_h) {
            // An area 300 wide with 128-pixel tiles gives columns 0 to 128, 128 to 256 and 256 to
            // 300, the last cut at the area's edge. The tiles share one buffer, so each must be
            // presented before the next is drawn.
            const Rect tile(x, y, std::min(x + tile_w, area.x1), std::min(y + tile_h, area.y1));
            Redraw redraw(*_buffer, tile);
            send_to_roots(redraw, false);
            _buffer->present(tile.get_origin(), tile.get_size());
        }
    }
    RedrawEnd end(area);
    send_to_roots(end, false);
}

int WindowInterface::capture(MessageHandlerInterface& handler, std::int32_t mode) {
    // Asked first, so a refusal leaves the present holder and its mode as they were.
    if (!capture_pointer()) {
        return -1;
    }
    _capture_thread = std::this_thread::get_id();
    if (mode == capture_mode::hidden || mode == capture_mode::relative) {
        if (!_pointer_hidden) {
            hide_pointer();
            _pointer_hidden = true;
        }
        _capture_time_ms = _recentre_time_ms = sys::get_time_ms();
    }
    _last_position = get_pointer_position();
    if (&handler != _capture_holder) {
        MessageHandlerInterface* previous = _capture_holder;
        // Installed before the previous holder is told: a release that one sends from
        // MouseCaptureLost no longer matches the holder and is refused.
        _capture_holder = &handler;
        _capture_mode = mode;
        _capture_point = mode == capture_mode::relative ? _last_position : Point();
        if (previous != nullptr) {
            MouseCaptureLost lost;
            previous->process_message(lost);
        }
    }
    return 0;
}

int WindowInterface::release(const MessageInterface& message) {
    const auto& request = static_cast<const MouseRelease&>(message);
    // Only the holder may give the capture back: a stale release must not end a newer drag.
    if (std::this_thread::get_id() != _capture_thread ||
        (_capture_holder != nullptr && request.handler != _capture_holder)) {
        return -1;
    }
    // Must run before drop_capture_holder, which resets the mode. A capture taken at 1000 ms and
    // released at 1200 ms leaves the pointer alone; from 1250 ms on it goes to the requested
    // position or back to the capture point.
    if (_capture_holder != nullptr && _capture_mode == capture_mode::relative &&
        sys::get_time_ms() - _capture_time_ms >= min_drag_ms) {
        move_pointer(request.has_position ? request.position : _capture_point);
    }
    if (!release_pointer()) {
        return -1;
    }
    drop_capture_holder();
    return 0;
}

int WindowInterface::process_message(MessageInterface& message) {
    if (dynamic_cast<MessageUp*>(&message) == nullptr || !has_native()) {
        return -1;
    }
    if (const auto* m = dynamic_cast<Invalidate*>(&message)) {
        const Point size = get_native_size();
        const Rect area = m->area.intersected(Rect(0, 0, size.x, size.y));
        if (!area.is_empty()) {
            invalidate_native(area);
        }
        return 0;
    }
    if (const auto* m = dynamic_cast<MouseCapture*>(&message)) {
        return m->handler != nullptr ? capture(*m->handler, m->mode) : -1;
    }
    if (dynamic_cast<MouseRelease*>(&message) != nullptr) {
        return release(message);
    }
    if (const auto* m = dynamic_cast<MouseDirectCapture*>(&message)) {
        // Registered once however often it asks, so a move reaches it once.
        if (std::find(_direct_move_listeners.begin(), _direct_move_listeners.end(), m->control) ==
            _direct_move_listeners.end()) {
            _direct_move_listeners.push_back(m->control);
        }
        return 0;
    }
    if (const auto* m = dynamic_cast<MouseDirectRelease*>(&message)) {
        std::erase(_direct_move_listeners, m->control);
        return 0;
    }
    if (const auto* m = dynamic_cast<SetTimer*>(&message)) {
        return m->handler != nullptr ? _timers.add(m->timer_id, *m->handler, m->period) : -1;
    }
    if (const auto* m = dynamic_cast<ClearTimer*>(&message)) {
        // The timer is only marked here and its id stays taken until a tick erases it, so a
        // SetTimer with the same id before then answers -1.
        return _timers.remove(m->timer_id);
    }
    if (const auto* m = dynamic_cast<TextInputRequest*>(&message)) {
        if (_text_editor == nullptr) {
            return -1;
        }
        // Stopping first lets the earlier handler receive its result before start takes the new
        // request.
        if (_text_editor->is_open()) {
            _text_editor->stop();
        }
        return _text_editor->start(*m);
    }
    if (dynamic_cast<TextInputStop*>(&message) != nullptr) {
        return _text_editor != nullptr && _text_editor->is_open() ? _text_editor->stop() : -1;
    }
    if (const auto* m = dynamic_cast<MenuRequest*>(&message)) {
        return _menu != nullptr ? _menu->open(*m) : -1;
    }
    if (dynamic_cast<MenuStop*>(&message) != nullptr) {
        return _menu != nullptr ? _menu->close() : -1;
    }
    return -1;
}

} // namespace widgetry
