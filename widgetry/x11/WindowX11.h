#pragma once

#include "widgetry/tree/Rect.h"
#include "widgetry/window/WindowInterface.h"
#include "widgetry/window/WindowNames.h"
#include "widgetry/x11/DoubleClickDetector.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace widgetry {

class MenuX11;
class RenderingBufferX11;
class TextLineEditorX11;

// The editor's X11 window: a child of the host's window (its X11 window id is the parent
// handle given to open; none makes a top-level window) on a display connection of its own, so
// that the editor never shares Xlib state with the host. X sends no event by itself to a
// plug-in: the host's idle call runs process_events, which handles the pending events, runs the
// timers and paints what became invalid.
//
// The window keeps its own size whatever the host's window does: it never resizes itself
// after its parent (hosts that fit their window to the plug-in's would answer every such
// resize with a larger window of their own, without end). A smaller parent clips it; in a
// larger one the host's own background shows beside it.
//
// Pointer buttons 1, 2 and 3 are left, middle and right; 4 and 5 the wheel; double-clicks are
// found from press times and distances (which grow with the face's scale). The screen's scale
// is the display's Xft.dpi. The capture is a pointer grab; the hidden pointer an
// invisible cursor; the endless drag re-centres the pointer by warping it.
//
// Thread: the editor's (the host's user-interface thread), except invalidation from the tree,
// which may come from any thread and only records the area.
class WindowX11 : public WindowInterface {
public:
    static constexpr std::int32_t tile_size = 128;
    // Fills the window outside the editor (0x00RRGGBB, a neutral light grey).
    static constexpr std::uint32_t face_colour = 0x00F0F0F0;

    WindowX11(Point editor_size, WindowNames names);
    ~WindowX11() override;

    // Handles every pending X event, runs the timers and repaints the invalid area. Does
    // nothing while closed. Sets round-to-nearest for its duration.
    void process_events();

    // The native window (0 when closed) and its connection, for tests and tools.
    Window get_native_window() const { return _window; }
    Display* get_display() const { return _display; }
    const std::string& get_title() const { return _names.title; }
    // The WM_CLASS name: the class prefix and a number unique to the loaded module.
    std::string get_class_name() const;

    Point get_pointer_position() const override;
    // Xft.dpi of the display's resource database (see x11_screen_scale).
    int read_screen_scale() const override;

private:
    struct Services;
    WindowX11(Point editor_size, WindowNames names, Services services);

    bool create_native(void* parent, Point size) override;
    void destroy_native() override;
    bool has_native() const override { return _window != 0; }
    void resize_native(Point size) override;
    void invalidate_native(const Rect& area) override;
    void fill_outside_editor(const Rect& area) override;
    bool capture_pointer() override;
    bool release_pointer() override;
    void hide_pointer() override;
    void show_pointer() override;
    void move_pointer(Point position) override;

    bool create_window(Point size);
    void set_window_names();
    void release_connection();
    void dispatch(XEvent& event);
    void handle_button(const XButtonEvent& event, bool pressed);
    bool is_stale_motion(const XEvent& event);
    void check_grab();
    void add_invalid(const Rect& area);
    Rect take_invalid();
    void paint_invalid();
    void apply_cursor();

    WindowNames _names;
    RenderingBufferX11& _buffer_x11; // owned by WindowInterface
    TextLineEditorX11& _text_editor; // owned by WindowInterface
    MenuX11& _menu;                  // owned by WindowInterface
    Display* _display = nullptr;
    Window _window = 0;
    Window _parent = 0; // the host's window; 0 when top-level
    Point _extent;      // the native window's size, as this window last set it
    GC _gc = nullptr;
    Cursor _arrow_cursor = 0;
    Cursor _invisible_cursor = 0;
    unsigned long _face_pixel = 0;
    bool _grabbed = false;
    bool _hidden = false;
    bool _window_gone = false;      // the server destroyed the window (with its parent)
    unsigned long _warp_serial = 0; // motion older than the last warp is dropped
    unsigned long _grab_serial = 0; // crossing events older than the last grab are ignored
    Point _event_position;          // of the newest pointer event (or warp)
    DoubleClickDetector _double_clicks;
    // The screen's scale as last read; 0 until read (again after each creation).
    mutable int _screen_scale = 0;

    // The area waiting for a repaint; guarded by a spin flag held for a few stores, since the
    // tree may invalidate from another thread.
    std::atomic_flag _invalid_lock = ATOMIC_FLAG_INIT;
    Rect _invalid;
};

} // namespace widgetry
