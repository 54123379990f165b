#pragma once

#include "widgetry/window/WindowInterface.h"
#include "widgetry/window/WindowNames.h"

#include <atomic>
#include <cstdint>

#include <windows.h>

namespace widgetry {

class MenuWin32;
class RenderingBufferWin32;
class TextLineEditorWin32;

// The editor's Win32 window: a child of the host's window (the parent handle given to open;
// none makes a pop-up window) of the module's own window class. A 2 ms timer of the window
// runs the toolkit's timers; paints go through the 128 × 128 tile buffer, and the area outside
// the editor is filled with the system's button-face colour. The capture is the system's
// mouse capture; the endless drag hides the cursor and moves it back with SetCursorPos.
//
// The window keeps its own size whatever the host's window does: only the editor resizes it
// (a host that fits its window to the plug-in's would otherwise grow both without end).
//
// Thread: the thread that opens the window (the host's user-interface thread), whose message
// loop delivers its messages; invalidation may come from any thread.
class WindowWin32 final : public WindowInterface {
public:
    static constexpr std::int32_t tile_size = 128;
    static constexpr UINT timer_period_ms = 2;

    WindowWin32(Point editor_size, WindowNames names);
    ~WindowWin32() override;

    // The native window (null when closed), for tests and tools.
    HWND get_native_window() const { return _hwnd.load(); }
    const std::string& get_title() const { return _names.title; }
    // The class prefix and eight hexadecimal digits unique to the loaded module. Every window
    // of a module shares the class, registered by the first one that opens.
    std::string get_class_name() const;

    Point get_pointer_position() const override;
    // The DPI of the window's monitor once it is open (of its parent's while it opens), else
    // the system's (see display_scale::from_dpi). A process that is not DPI-aware is told
    // 96 by Windows, which then enlarges the whole host itself: the face stays at 1.
    int read_screen_scale() const override;

private:
    struct Services;
    WindowWin32(Point editor_size, WindowNames names, Services services);

    bool create_native(void* parent, Point size) override;
    void destroy_native() override;
    bool has_native() const override { return _hwnd.load() != nullptr; }
    void resize_native(Point size) override;
    void invalidate_native(const Rect& area) override;
    void fill_outside_editor(const Rect& area) override;
    bool capture_pointer() override;
    bool release_pointer() override;
    void hide_pointer() override;
    void show_pointer() override;
    void move_pointer(Point position) override;

    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static bool register_class(const std::string& name);
    static void unregister_class();
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    void handle_button(WPARAM wparam, LPARAM lparam, std::uint32_t double_click);
    void paint();

    WindowNames _names;
    RenderingBufferWin32& _buffer_win32; // owned by WindowInterface
    TextLineEditorWin32& _text_editor;   // owned by WindowInterface
    MenuWin32& _menu;                    // owned by WindowInterface
    // Atomic: the tree may invalidate from another thread while the window closes.
    std::atomic<HWND> _hwnd{nullptr};
    HWND _parent = nullptr;
    HDC _paint_dc = nullptr; // during WM_PAINT only
    bool _cursor_hidden = false;
    bool _counted = false; // this window counts among the module's open windows
};

} // namespace widgetry
