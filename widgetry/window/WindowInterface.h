#pragma once

#include "widgetry/menus/MenuInterface.h"
#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"
#include "widgetry/window/NativeWindowInterface.h"
#include "widgetry/window/RenderingBufferInterface.h"
#include "widgetry/window/TextLineEditorInterface.h"
#include "widgetry/window/TimerManager.h"

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace widgetry {

class BackgroundNodeInterface;
class ControlInterface;
class FontInterface;
class CtrlGroupNodeInterface;

// The platform-neutral window: it performs the tree's up requests (repaint, pointer capture
// with an endless-drag mode, timers, text entry, menus), turns native events into down
// messages and paints the tree through one tile buffer. A platform window derives from it and
// implements the native services of NativeWindowInterface; it forwards its native events to
// the handle_ operations and calls tick regularly (every 2 ms or so).
//
// Up requests while no native window exists answer -1. Toolkit time is sys::get_time_s().
// Everything runs on the window's thread; only an Invalidate may come from another thread, and
// then only invalidate_native runs there.
class WindowInterface : public MessageHandlerInterface, protected NativeWindowInterface {
public:
    WindowInterface(const WindowInterface&) = delete;
    WindowInterface& operator=(const WindowInterface&) = delete;
    // Derived classes close the window in their own destructor (the native services are gone
    // by the time this one runs).
    ~WindowInterface() override;

    // Creates the native window inside parent and shows the background root, then the control
    // root. 0 on success or when already open, -1 on failure.
    int open(void* parent);
    // Tells both roots Disconnecting, hides them and destroys the native window; the timers are
    // forgotten.
    void close();
    bool is_open() const { return has_native(); }

    void set_resizable(bool resizable) { _resizable = resizable; }
    bool is_resizable() const { return _resizable; }
    // The size of a window that the host cannot resize; stored only.
    void set_window_size(Point size) { _window_size = size; }
    // Stores the editor size and applies it to an open window: a resizable one is resized, any
    // other repainted whole.
    void set_size(Point size);
    Point get_editor_size() const { return _editor_size; }
    // The face's pixel scale (1 or 2, see display_scale) and its size at that scale: window
    // and editor size both take size, and an open native window is resized to it whether
    // resizable or not (the face itself changed size) and repainted. The platform window
    // scales its own pointer distances (double-click reach) and its menu with it.
    void set_scale(int scale, Point size);
    int get_scale() const { return _scale; }
    // The font of the window's menu (see MenuInterface::set_font); not owned, outlives the
    // window's use of it.
    void set_menu_font(const FontInterface* font);
    // The scale the platform's screen settings ask for (X11: Xft.dpi; Windows: the DPI of
    // the monitor of the parent window or, without one, of the primary monitor); 1 when
    // they say nothing.
    int get_screen_scale() const { return read_screen_scale(); }

    // Roots of the tree (not owned); the window becomes their parent.
    void set_background_root(BackgroundNodeInterface* root);
    void set_control_root(CtrlGroupNodeInterface* root);

    // Up messages from the tree; see the result convention of MessageHandlerInterface.
    int process_message(MessageInterface& message) override;

    // Services the timers (at most every 2 ms).
    void tick();

    // Native events, positions in window coordinates.
    void handle_mouse_move(Point position);
    // buttons: the buttons held after the event; double_click: 0 or the button's bit.
    void handle_mouse_button(Point position, std::uint32_t buttons, std::uint32_t modifiers,
                             std::uint32_t double_click);
    void handle_mouse_wheel(Point position, float steps, std::uint32_t modifiers);
    // The capture went elsewhere (or was given back): the holder hears MouseCaptureLost.
    void handle_capture_changed();
    // Paints area (clipped to the editor) and fills what lies outside the editor.
    void handle_paint(const Rect& area);
    // The native window is gone.
    void handle_destroyed();

    const TimerManager& get_timer_manager() const { return _timers; }
    MessageHandlerInterface* get_capture_holder() const { return _capture_holder; }
    std::int32_t get_capture_mode() const { return _capture_mode; }
    bool is_pointer_hidden() const { return _pointer_hidden; }
    // The size of the area a window of this size shows: the editor size when resizable,
    // else the window size.
    Point get_native_size() const { return _resizable ? _editor_size : _window_size; }

protected:
    // buffer: the tile buffer (128 × 128 in the platform windows); text_editor and menu may be
    // null (their requests are then refused).
    WindowInterface(Point editor_size, std::unique_ptr<RenderingBufferInterface> buffer,
                    std::unique_ptr<TextLineEditorInterface> text_editor = nullptr,
                    std::unique_ptr<MenuInterface> menu = nullptr);

    // Sends RedrawBegin, one Redraw per tile of the buffer's size (each presented once) and
    // RedrawEnd for area. Never allocates.
    void redraw(const Rect& area);

private:
    // The receiver of a pointer message at position; relative captures turn position into
    // the motion since the previous message.
    MessageHandlerInterface* route_pointer(Point& position);
    void send_to_roots(MessageInterface& message, bool controls_first);
    void send_direct_moves(Point position);
    void drop_capture_holder();
    void restore_focus();
    int capture(MessageHandlerInterface& handler, std::int32_t mode);
    int release(const MessageInterface& message);

    bool _resizable = false;
    int _scale = 1;
    Point _editor_size;
    Point _window_size;
    std::unique_ptr<RenderingBufferInterface> _buffer;
    BackgroundNodeInterface* _background_root = nullptr;
    CtrlGroupNodeInterface* _control_root = nullptr;
    MessageHandlerInterface* _capture_holder = nullptr;
    std::int32_t _capture_mode = 0;
    Point _capture_point;
    std::unique_ptr<TextLineEditorInterface> _text_editor;
    std::unique_ptr<MenuInterface> _menu;
    std::vector<ControlInterface*> _direct_move_listeners;
    Point _last_position;
    std::thread::id _capture_thread;
    std::uint32_t _capture_time_ms = 0;
    std::uint32_t _recentre_time_ms = 0;
    bool _pointer_hidden = false;
    TimerManager _timers;
};

} // namespace widgetry
