/*
 * Joins the widget tree to an X11 child window on a display connection of its own. create_native
 * opens the connection and builds the window; release_connection undoes both and may be called at
 * any stage. In between, process_events does the work: it dispatches queued events, offering them
 * first to the text entry and the menu, then checks the pointer grab, ticks and paints.
 * Invalidated areas are merged into one rectangle under a spin lock and painted once per call.
 * Request serial numbers of the last grab and warp tell outdated pointer events from current ones.
 */
#include "widgetry/x11/WindowX11.h"

#include "sys/DebugOutput.h"
#include "sys/RoundingModeGuard.h"
#include "widgetry/pointer/MouseButtons.h"
#include "widgetry/x11/MenuX11.h"
#include "widgetry/x11/RenderingBufferX11.h"
#include "widgetry/x11/TextLineEditorX11.h"
#include "widgetry/x11/X11ErrorTrap.h"
#include "widgetry/x11/X11PixelFormat.h"
#include "widgetry/x11/X11ScreenScale.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace widgetry {

namespace {

// Its address is a number unique to the loaded module.
void module_address_marker() {}

constexpr long window_events = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | LeaveWindowMask | StructureNotifyMask;
constexpr int max_events_per_call = 1000;
// The mask for both taking and changing a pointer grab. It holds pointer events only, since the
// server refuses a grab mask with other bits such as StructureNotifyMask.
constexpr unsigned grab_events =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;

// X's core pointer buttons.
constexpr unsigned x_button_left = Button1;
constexpr unsigned x_button_middle = Button2;
constexpr unsigned x_button_right = Button3;
constexpr unsigned x_wheel_up = Button4;
constexpr unsigned x_wheel_down = Button5;

std::uint32_t buttons_of_state(unsigned state) {
    return ((state & Button1Mask) != 0 ? mouse_button::left : 0u) |
           ((state & Button2Mask) != 0 ? mouse_button::middle : 0u) |
           ((state & Button3Mask) != 0 ? mouse_button::right : 0u);
}

std::uint32_t modifiers_of_state(unsigned state) {
    return ((state & ControlMask) != 0 ? key_modifier::control : 0u) |
           ((state & ShiftMask) != 0 ? key_modifier::shift : 0u);
}

// Buttons beyond the first three give 0, which handle_button takes as a sign to ignore the event.
std::uint32_t button_bit(unsigned x_button) {
    switch (x_button) {
    case x_button_left:
        return mouse_button::left;
    case x_button_middle:
        return mouse_button::middle;
    case x_button_right:
        return mouse_button::right;
    default:
        return 0;
    }
}

unsigned to_extent(std::int32_t length) {
    return static_cast<unsigned>(std::max(length, 1)); // X refuses empty windows
}

// An empty first rectangle is left out, or its zero corner would stretch the result to the origin.
// Otherwise this is the bounding box: (10, 10, 20, 20) and (50, 0, 60, 5) give (10, 0, 60, 20).
Rect united(const Rect& a, const Rect& b) {
    if (a.is_empty()) {
        return b;
    }
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

} // namespace

// Creates the three helpers and keeps a plain pointer to each, because the base class takes over
// the owning pointers while this class still needs the concrete types. The plain pointers must be
// declared after the owners, since members are initialised in order of declaration.
struct WindowX11::Services {
    std::unique_ptr<RenderingBufferX11> buffer = std::make_unique<RenderingBufferX11>();
    std::unique_ptr<TextLineEditorX11> text_editor = std::make_unique<TextLineEditorX11>();
    std::unique_ptr<MenuX11> menu = std::make_unique<MenuX11>();
    RenderingBufferX11* buffer_ptr = buffer.get();
    TextLineEditorX11* text_editor_ptr = text_editor.get();
    MenuX11* menu_ptr = menu.get();
};

WindowX11::WindowX11(Point editor_size, WindowNames names)
    : WindowX11(editor_size, std::move(names), Services()) {}

// The base is initialised first and empties the owning pointers, so the references are bound
// through the plain ones, which moving the owners does not change.
WindowX11::WindowX11(Point editor_size, WindowNames names, Services services)
    : WindowInterface(editor_size, std::move(services.buffer), std::move(services.text_editor),
                      std::move(services.menu)),
      _names(std::move(names)), _buffer_x11(*services.buffer_ptr),
      _text_editor(*services.text_editor_ptr), _menu(*services.menu_ptr) {}

WindowX11::~WindowX11() {
    close();
    release_connection();
}

// Zero means not read yet; create_window sets it back to zero for each new native window.
int WindowX11::read_screen_scale() const {
    // Read once per life of the native window: hosts ask for the size often.
    if (_screen_scale == 0) {
        _screen_scale = x11_screen_scale::read(_display);
    }
    return _screen_scale;
}

std::string WindowX11::get_class_name() const {
    // A number unique to the loaded module, so that two builds loaded at once never share the
    // name (the address of one of its functions).
    char number[16];
    // Only the low 32 bits of the address are used: 0x7F12A0001230 gives A0001230. Eight digits
    // and the terminator fit the 16 bytes.
    std::snprintf(number, sizeof(number), "%08X",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&module_address_marker)));
    return _names.class_prefix + number;
}

bool WindowX11::create_native(void* parent, Point size) {
    _display = XOpenDisplay(nullptr);
    if (_display == nullptr) {
        sys::write_debug_output(
            "widgetry::WindowX11::create_native() : Cannot open the display.\n");
        return false;
    }
    // The handle is not a pointer to anything: it carries the X window id as a number, and 0
    // selects the root window in create_window.
    _parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    X11ErrorTrap check(_display);
    // Ids are handed out on the client's side, so create_window can return true although the
    // server refused something, for instance a parent that no longer exists. The sync finds that
    // out, and release_connection then removes whatever was made.
    if (!create_window(size) || check.sync_and_check()) {
        release_connection();
        return false;
    }
    return true;
}

bool WindowX11::create_window(Point size) {
    Display* const d = _display;
    const int screen = DefaultScreen(d);
    Visual* const visual = DefaultVisual(d, screen);
    const int depth = DefaultDepth(d, screen);
    _arrow_cursor = XCreateFontCursor(d, XC_left_ptr);

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // the tree paints everything: no erasing
    // Border pixel and colormap are given explicitly because the parent may have another depth or
    // visual; inheriting from it would then fail with BadMatch.
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(d, screen);
    attributes.event_mask = window_events;
    attributes.cursor = _arrow_cursor;
    _extent = size;
    const Window parent = _parent != 0 ? _parent : DefaultRootWindow(d);
    _window = XCreateWindow(
        d, parent, 0, 0, to_extent(_extent.x), to_extent(_extent.y), 0, depth, InputOutput, visual,
        CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWCursor, &attributes);
    if (_window == 0) {
        return false;
    }
    XGCValues gc_values{};
    // Copies made with this context then add no GraphicsExpose or NoExpose events to the queue.
    gc_values.graphics_exposures = False;
    _gc = XCreateGC(d, _window, GCGraphicsExposures, &gc_values);

    // A cursor whose mask has no bit set draws nothing. The pixmap can be freed right after, as
    // the cursor does not depend on it.
    static const char blank_bits[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(d, _window, blank_bits, 1, 1);
    XColor black{};
    _invisible_cursor = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
    XFreePixmap(d, blank);

    if (!_buffer_x11.attach(d, _window, visual, depth, _gc)) {
        sys::write_debug_output("widgetry::WindowX11::create_native() : Unsupported visual.\n");
        return false;
    }
    const X11PixelFormat format(*visual);
    _face_pixel = format.from_rgb(face_colour);
    set_window_names();
    _text_editor.attach(d, _window, format);
    _menu.attach(d, _window, format);
    XMapWindow(d, _window);

    // The same object can be opened again, so nothing of the previous window may remain. Serial
    // numbers start anew with each connection: an old _warp_serial would make is_stale_motion drop
    // valid motions.
    _grabbed = false;
    _hidden = false;
    _window_gone = false;
    _screen_scale = 0;
    _warp_serial = 0;
    _double_clicks.reset();
    _event_position = Point();
    // Throws away areas left from an earlier window, then marks the whole new one for the first
    // paint.
    take_invalid();
    add_invalid(Rect(0, 0, _extent.x, _extent.y));
    return true;
}

void WindowX11::set_window_names() {
    XStoreName(_display, _window, _names.title.c_str());
    std::string name = get_class_name();
    std::string class_name = _names.class_prefix;
    XClassHint hint{name.data(), class_name.data()};
    XSetClassHint(_display, _window, &hint);
}

void WindowX11::destroy_native() {
    release_connection();
}

// Does nothing without a connection, so the destructor can call it after close. The helpers are
// detached first, while the display, window and graphics context they were given still exist. The
// trap covers a window the host has destroyed without our having read the event yet.
void WindowX11::release_connection() {
    if (_display == nullptr) {
        return;
    }
    const X11ErrorTrap trap(_display);
    _text_editor.detach();
    _menu.detach();
    _buffer_x11.detach();
    // After a DestroyNotify the id is no longer ours to destroy.
    if (_window != 0 && !_window_gone) {
        if (_grabbed) {
            XUngrabPointer(_display, CurrentTime);
        }
        XDestroyWindow(_display, _window);
    }
    if (_gc != nullptr) {
        XFreeGC(_display, _gc);
    }
    for (const Cursor cursor : {_arrow_cursor, _invisible_cursor}) {
        if (cursor != 0) {
            XFreeCursor(_display, cursor);
        }
    }
    // Brings in errors of the requests above before the connection closes.
    XSync(_display, False);
    XCloseDisplay(_display);
    _display = nullptr;
    _window = 0;
    _parent = 0;
    _extent = Point();
    _gc = nullptr;
    _arrow_cursor = 0;
    _invisible_cursor = 0;
    _grabbed = false;
    _hidden = false;
}

void WindowX11::resize_native(Point size) {
    const X11ErrorTrap trap(_display);
    _extent = size;
    XResizeWindow(_display, _window, to_extent(_extent.x), to_extent(_extent.y));
    XFlush(_display);
    add_invalid(Rect(0, 0, _extent.x, _extent.y));
}

// Keeps a single bounding box, so two small areas far apart cost a paint of all that lies between
// them. The lock is held just for the union, which is why spinning is enough.
void WindowX11::add_invalid(const Rect& area) {
    while (_invalid_lock.test_and_set(std::memory_order_acquire)) {
    }
    _invalid = united(_invalid, area);
    _invalid_lock.clear(std::memory_order_release);
}

// Reading and clearing happen under one lock, so an area added at the same time is either in this
// result or kept for the next.
Rect WindowX11::take_invalid() {
    while (_invalid_lock.test_and_set(std::memory_order_acquire)) {
    }
    const Rect area = _invalid;
    _invalid = Rect();
    _invalid_lock.clear(std::memory_order_release);
    return area;
}

// Only records the area; the painting happens at the end of a later or the current process_events.
void WindowX11::invalidate_native(const Rect& area) {
    add_invalid(area);
}

void WindowX11::paint_invalid() {
    // Clipping drops parts outside the present size, which an area recorded before a shrink may
    // have.
    const Rect area = take_invalid().intersected(Rect(0, 0, _extent.x, _extent.y));
    if (area.is_empty() || _window == 0) {
        return;
    }
    handle_paint(area);
}

void WindowX11::fill_outside_editor(const Rect& area) {
    XSetForeground(_display, _gc, _face_pixel);
    XFillRectangle(_display, _window, _gc, area.x0, area.y0, to_extent(area.get_width()),
                   to_extent(area.get_height()));
}

void WindowX11::process_events() {
    if (_display == nullptr) {
        return;
    }
    const sys::RoundingModeGuard rounding;
    const X11ErrorTrap trap(_display);
    // Bounded, so that a flood of events cannot hold the host's thread: the rest waits for the
    // next idle call.
    for (int handled = 0; handled < max_events_per_call && _window != 0 && XPending(_display) > 0;
         ++handled) {
        XEvent event;
        XNextEvent(_display, &event);
        dispatch(event);
    }
    // The connection is released here and not in dispatch, because the loop was still using it
    // when DestroyNotify was handled.
    if (_window_gone) {
        release_connection();
        return;
    }
    // Painting comes last so that areas invalidated by the events or the tick are shown in this
    // same call. The flush is needed because Xlib otherwise holds the requests in its buffer.
    check_grab();
    tick();
    paint_invalid();
    XFlush(_display);
}

// An event carries the number of the last request the server had processed. With the warp as
// request 500, a motion numbered 499 is dropped and one numbered 500 is kept.
bool WindowX11::is_stale_motion(const XEvent& event) {
    // Motion from before the last warp is relative to a pointer position that no longer holds.
    if (event.xmotion.serial < _warp_serial) {
        return true;
    }
    // Only the newest of a run of queued motions matters.
    if (XEventsQueued(_display, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(_display, &next);
        return next.type == MotionNotify && next.xmotion.window == event.xmotion.window;
    }
    return false;
}

void WindowX11::dispatch(XEvent& event) {
    if (_text_editor.handle_event(event) || _menu.handle_event(event)) {
        return;
    }
    if (event.xany.window != _window) {
        return;
    }
    switch (event.type) {
    case Expose:
        // Just collected: a run of exposures ends in one paint after the loop.
        add_invalid(Rect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height));
        break;
    case MotionNotify:
        if (!is_stale_motion(event)) {
            _event_position = {event.xmotion.x, event.xmotion.y};
            handle_mouse_move(_event_position);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        handle_button(event.xbutton, event.type == ButtonPress);
        break;
    // The serial test ignores the ungrab event of an earlier grab. If the pointer was released at
    // request 700 and captured again at 720, the event numbered 700 says nothing about the new
    // grab.
    case LeaveNotify:
        // A grab that ends without release_pointer (the window became unviewable) is lost.
        if (event.xcrossing.mode == NotifyUngrab && _grabbed &&
            event.xcrossing.serial >= _grab_serial) {
            _grabbed = false;
            handle_capture_changed();
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == _window) {
            // Set before handle_destroyed, so that a release_connection reached from inside it
            // would not destroy the window again.
            _window_gone = true;
            _grabbed = false;
            handle_destroyed();
            _window = 0;
        }
        break;
    default:
        break;
    }
}

// X reports the buttons as they were before the event, so the event's own button is added or
// removed here. Pressing right while left is held gives before = left and after = left and right;
// releasing left next gives right alone. Wheel notches come as buttons too and are dealt with
// first.
void WindowX11::handle_button(const XButtonEvent& event, bool pressed) {
    const Point position{event.x, event.y};
    const std::uint32_t modifiers = modifiers_of_state(event.state);
    if (event.button == x_wheel_up || event.button == x_wheel_down) {
        if (pressed) { // a wheel notch is a press and a release: count it once
            _event_position = position;
            handle_mouse_wheel(position, event.button == x_wheel_up ? 1.0f : -1.0f, modifiers);
        }
        return;
    }
    const std::uint32_t bit = button_bit(event.button);
    if (bit == 0) {
        return;
    }
    _event_position = position;
    const std::uint32_t before = buttons_of_state(event.state);
    const std::uint32_t after = pressed ? before | bit : before & ~bit;
    const std::uint32_t double_click =
        pressed ? _double_clicks.press(bit, position, event.time, get_scale()) : 0;
    handle_mouse_button(position, after, modifiers, double_click);
}

void WindowX11::check_grab() {
    // The server ends a grab silently when the window stops being viewable (the host hid
    // one of its ancestors): while dragging, look whether that happened.
    XWindowAttributes attributes{};
    // The attributes cost a round trip to the server, so they are asked for only while a grab is
    // held.
    if (_grabbed && XGetWindowAttributes(_display, _window, &attributes) != 0 &&
        attributes.map_state != IsViewable) {
        _grabbed = false;
        handle_capture_changed();
    }
}

bool WindowX11::capture_pointer() {
    if (_window == 0) {
        return false;
    }
    if (_grabbed) {
        return true;
    }
    const X11ErrorTrap trap(_display);
    // Read directly before the grab so that it is exactly that request's number; dispatch compares
    // ungrab events with it.
    _grab_serial = NextRequest(_display);
    const int result =
        XGrabPointer(_display, _window, False, grab_events, GrabModeAsync, GrabModeAsync, None,
                     _hidden ? _invisible_cursor : _arrow_cursor, CurrentTime);
    // The grab fails, for example, when another client holds the pointer; the caller then gets
    // false and no capture is recorded.
    _grabbed = result == GrabSuccess;
    return _grabbed;
}

bool WindowX11::release_pointer() {
    if (_grabbed && _window != 0) {
        const X11ErrorTrap trap(_display);
        // Cleared before the ungrab, so the LeaveNotify it causes is not taken for a lost capture.
        _grabbed = false;
        XUngrabPointer(_display, CurrentTime);
        XFlush(_display);
    }
    _grabbed = false;
    return true;
}

void WindowX11::apply_cursor() {
    if (_window == 0) {
        return;
    }
    const X11ErrorTrap trap(_display);
    const Cursor cursor = _hidden ? _invisible_cursor : _arrow_cursor;
    XDefineCursor(_display, _window, cursor);
    // An active grab shows the cursor it was given when it began, whatever the window defines, so
    // it has to be changed separately.
    if (_grabbed) {
        XChangeActivePointerGrab(_display, grab_events, cursor, CurrentTime);
    }
    XFlush(_display);
}

// The flag is kept apart from the cursor because capture_pointer reads it to choose the cursor of
// a new grab.
void WindowX11::hide_pointer() {
    _hidden = true;
    apply_cursor();
}

void WindowX11::show_pointer() {
    _hidden = false;
    apply_cursor();
}

void WindowX11::move_pointer(Point position) {
    if (_window == 0) {
        return;
    }
    const X11ErrorTrap trap(_display);
    // Marks the warp's own request number, from which is_stale_motion tells motions made before
    // the jump.
    _warp_serial = NextRequest(_display);
    XWarpPointer(_display, None, _window, 0, 0, 0, 0, position.x, position.y);
    XFlush(_display);
    // Updated at once, so get_pointer_position gives the new place before the server's motion
    // event for it has been handled.
    _event_position = position;
}

Point WindowX11::get_pointer_position() const {
    // The position of the newest pointer event handled: the events still queued are relative
    // to it, which the server's current position is not.
    return _event_position;
}

} // namespace widgetry
