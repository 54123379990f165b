/*
 * Connects the toolkit's window logic to a native window: messages become calls of tick and the
 * base's handle_ methods, and the base's virtual hooks become system calls. The object is found
 * through the pointer that create_native stores in the window's user data; messages that come
 * before it is stored, or after WM_DESTROY clears it, get the system's default treatment. The
 * window class is shared by the whole module, so it is registered by the first window and removed
 * by a destructor that finds open_windows at zero.
 */
#include "widgetry/win32/WindowWin32.h"

#include "sys/DebugOutput.h"
#include "sys/RoundingModeGuard.h"
#include "sys/win32/ModuleInstance.h"
#include "widgetry/pointer/MouseButtons.h"
#include "widgetry/win32/MenuWin32.h"
#include "widgetry/win32/RenderingBufferWin32.h"
#include "widgetry/win32/TextLineEditorWin32.h"
#include "widgetry/window/DisplayScale.h"

#include <cstdio>
#include <string>

#include <windowsx.h>

namespace widgetry {

namespace {

constexpr UINT_PTR tick_timer_id = 1;
constexpr float wheel_notch = 120.0f; // WHEEL_DELTA: one notch of the wheel

// Open windows of the module, and whether the class is registered: the editor's thread only.
int open_windows = 0;
bool class_registered = false;
std::string registered_class; // the class name while class_registered

// The flags tell which buttons are down after the event, not which one changed: a left press with
// the right button held gives left and right, and the left release that follows gives right alone.
std::uint32_t buttons_of(WPARAM keys) {
    return ((keys & MK_LBUTTON) != 0 ? mouse_button::left : 0u) |
           ((keys & MK_RBUTTON) != 0 ? mouse_button::right : 0u) |
           ((keys & MK_MBUTTON) != 0 ? mouse_button::middle : 0u);
}

std::uint32_t modifiers_of(WPARAM keys) {
    return ((keys & MK_CONTROL) != 0 ? key_modifier::control : 0u) |
           ((keys & MK_SHIFT) != 0 ? key_modifier::shift : 0u);
}

// The macros keep the sign, which matters while the mouse is captured and leaves the window to the
// left or above: a low word of 0xFFFB is x = -5, not 65531.
Point point_of(LPARAM lparam) {
    return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

// Must directly follow the failed call, since another system call in between may replace the error
// code. If the system has no text for the code, the second output is empty.
void report_last_error(const char* what) {
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, text, sizeof(text), nullptr);
    sys::write_debug_output(what);
    sys::write_debug_output(text);
}

} // namespace

// Carries the three helpers to the base class. The raw pointers must stay declared after their
// owners, because members are initialised in order; they remain valid when the ownership moves on.
struct WindowWin32::Services {
    std::unique_ptr<RenderingBufferWin32> buffer = std::make_unique<RenderingBufferWin32>();
    std::unique_ptr<TextLineEditorWin32> text_editor = std::make_unique<TextLineEditorWin32>();
    std::unique_ptr<MenuWin32> menu = std::make_unique<MenuWin32>();
    RenderingBufferWin32* buffer_ptr = buffer.get();
    TextLineEditorWin32* text_editor_ptr = text_editor.get();
    MenuWin32* menu_ptr = menu.get();
};

WindowWin32::WindowWin32(Point editor_size, WindowNames names)
    : WindowWin32(editor_size, std::move(names), Services()) {}

// The base is initialised first and empties the unique_ptrs, so the references to the concrete
// types have to come from the raw pointers.
WindowWin32::WindowWin32(Point editor_size, WindowNames names, Services services)
    : WindowInterface(editor_size, std::move(services.buffer), std::move(services.text_editor),
                      std::move(services.menu)),
      _names(std::move(names)), _buffer_win32(*services.buffer_ptr),
      _text_editor(*services.text_editor_ptr), _menu(*services.menu_ptr) {}

WindowWin32::~WindowWin32() {
    // Closing belongs here and not in the base's destructor, where overrides such as
    // destroy_native could no longer be reached. It also comes before unregistering, which the
    // system refuses while a window of the class exists.
    close();
    if (open_windows == 0) {
        unregister_class();
    }
}

std::string WindowWin32::get_class_name() const {
    // The address of the window procedure tells two loaded builds of the module apart.
    char number[16];
    // Only the low 32 bits are printed: a procedure at 0x7FFA12345678 gives the suffix 12345678.
    std::snprintf(number, sizeof(number), "%08X",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&window_proc)));
    return _names.class_prefix + number;
}

bool WindowWin32::register_class(const std::string& name) {
    if (class_registered) {
        return true;
    }
    WNDCLASSA window_class{};
    // Without CS_DBLCLKS the system would send no double-click messages, and the cases for them in
    // handle_message would never run.
    window_class.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    window_class.lpfnWndProc = &WindowWin32::window_proc;
    window_class.hInstance = sys::get_module_instance();
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = name.c_str();
    // A class that already exists under this name counts as registered, so unregister_class will
    // later remove it too.
    if (RegisterClassA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        report_last_error("widgetry::WindowWin32::open() : Cannot register the window class: ");
        return false;
    }
    class_registered = true;
    registered_class = name;
    return true;
}

int WindowWin32::read_screen_scale() const {
    // GetDpiForWindow came with Windows 10 (1607): looked up, so that older systems load the
    // module and answer with the system DPI.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    HWND const window = _hwnd.load() != nullptr ? _hwnd.load() : _parent;
    if (window != nullptr && get_dpi_for_window != nullptr) {
        const UINT dpi = get_dpi_for_window(window);
        // 0 means the system did not accept the window handle; the system DPI below is used
        // instead.
        if (dpi != 0) {
            return display_scale::from_dpi(static_cast<double>(dpi));
        }
    }
    HDC const screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return display_scale::from_dpi(static_cast<double>(dpi));
}

void WindowWin32::unregister_class() {
    if (class_registered) {
        UnregisterClassA(registered_class.c_str(), sys::get_module_instance());
        class_registered = false;
    }
}

bool WindowWin32::create_native(void* parent, Point size) {
    if (!register_class(get_class_name())) {
        return false;
    }
    _parent = static_cast<HWND>(parent);
    const DWORD style = (_parent != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE | WS_CLIPCHILDREN;
    _cursor_hidden = false;
    _hwnd = CreateWindowExA(0, registered_class.c_str(), _names.title.c_str(), style, 0, 0, size.x,
                            size.y, _parent, nullptr, sys::get_module_instance(), nullptr);
    // The class stays registered after this failure; the destructor removes it if no other window
    // is open.
    if (_hwnd == nullptr) {
        return false;
    }
    ++open_windows;
    _counted = true;
    // From here on messages reach this object. Those sent during creation went to DefWindowProcA,
    // so the invalidation below asks for a full paint.
    SetWindowLongPtrA(_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    _text_editor.attach(_hwnd);
    _menu.attach(_hwnd);
    SetTimer(_hwnd, tick_timer_id, timer_period_ms, nullptr);
    InvalidateRect(_hwnd, nullptr, FALSE);
    return true;
}

void WindowWin32::destroy_native() {
    if (_hwnd == nullptr) {
        return;
    }
    // The helpers let go while the window still exists: a running text entry is a child of it and
    // would be destroyed along with it, and a menu may still be tracked for it.
    _text_editor.detach();
    _menu.detach();
    KillTimer(_hwnd, tick_timer_id);
    // WM_DESTROY forgets the handle and counts the window out.
    DestroyWindow(_hwnd);
    _hwnd = nullptr;
}

void WindowWin32::resize_native(Point size) {
    // Without SWP_NOMOVE this also puts the window back at 0, 0, the position it was created at.
    SetWindowPos(_hwnd, nullptr, 0, 0, size.x, size.y, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(_hwnd, nullptr, FALSE);
}

void WindowWin32::invalidate_native(const Rect& area) {
    // A null handle would invalidate every window of the desktop.
    const HWND hwnd = _hwnd.load();
    // Test and call use the same copy of the handle, so a close on another thread cannot turn it
    // into null between them.
    if (hwnd != nullptr) {
        const RECT rect{area.x0, area.y0, area.x1, area.y1};
        InvalidateRect(hwnd, &rect, FALSE);
    }
}

void WindowWin32::fill_outside_editor(const Rect& area) {
    // Outside a paint there is no device context and the call does nothing.
    if (_paint_dc != nullptr) {
        const RECT rect{area.x0, area.y0, area.x1, area.y1};
        FillRect(_paint_dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    }
}

bool WindowWin32::capture_pointer() {
    SetCapture(_hwnd);
    // SetCapture returns the previous owner rather than success, so the result is checked by
    // asking who holds the capture now.
    return GetCapture() == _hwnd;
}

bool WindowWin32::release_pointer() {
    if (GetCapture() == _hwnd) {
        // This sends WM_CAPTURECHANGED to the window at once, so handle_capture_changed has run
        // before this method returns. A capture held by another window is left alone and counts as
        // released.
        ReleaseCapture();
    }
    return GetCapture() != _hwnd;
}

void WindowWin32::hide_pointer() {
    // ShowCursor counts; the flag keeps one hide for one show.
    if (!_cursor_hidden) {
        ShowCursor(FALSE);
        _cursor_hidden = true;
    }
}

void WindowWin32::show_pointer() {
    if (_cursor_hidden) {
        ShowCursor(TRUE);
        _cursor_hidden = false;
    }
}

void WindowWin32::move_pointer(Point position) {
    POINT screen{position.x, position.y};
    ClientToScreen(_hwnd, &screen);
    SetCursorPos(screen.x, screen.y);
}

Point WindowWin32::get_pointer_position() const {
    POINT position{};
    GetCursorPos(&position);
    // Without a window the position stays in screen coordinates.
    if (_hwnd != nullptr) {
        ScreenToClient(_hwnd, &position);
    }
    return {position.x, position.y};
}

LRESULT CALLBACK WindowWin32::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* window = reinterpret_cast<WindowWin32*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (window == nullptr) {
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
    const sys::RoundingModeGuard rounding;
    return window->handle_message(message, wparam, lparam);
}

// double_click is 0 for a plain press or release, otherwise the one button that was
// double-clicked.
void WindowWin32::handle_button(WPARAM wparam, LPARAM lparam, std::uint32_t double_click) {
    handle_mouse_button(point_of(lparam), buttons_of(wparam), modifiers_of(wparam), double_click);
}

void WindowWin32::paint() {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(_hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    // _paint_dc and the buffer's target are valid only between BeginPaint and EndPaint. Both are
    // cleared before EndPaint, so that later calls of fill_outside_editor and present draw nothing
    // instead of using a dead context.
    _paint_dc = dc;
    _buffer_win32.set_target(dc);
    handle_paint(Rect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
    _buffer_win32.set_target(nullptr);
    _paint_dc = nullptr;
    EndPaint(_hwnd, &ps);
}

LRESULT WindowWin32::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND hwnd = _hwnd;
    switch (message) {
    case WM_TIMER:
        if (wparam == tick_timer_id) {
            tick();
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // The system delivers WM_TIMER only when no other message is waiting, so a steady stream
        // of moves could hold the timers back; ticking here keeps them running during a drag.
        tick();
        handle_mouse_move(point_of(lparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        handle_button(wparam, lparam, 0);
        return 0;
    // Comes in place of the second WM_LBUTTONDOWN, so it is also the only notice of that press.
    case WM_LBUTTONDBLCLK:
        handle_button(wparam, lparam, mouse_button::left);
        return 0;
    case WM_RBUTTONDBLCLK:
        handle_button(wparam, lparam, mouse_button::right);
        return 0;
    case WM_MBUTTONDBLCLK:
        handle_button(wparam, lparam, mouse_button::middle);
        return 0;
    case WM_MOUSEWHEEL: {
        // Unlike the other mouse messages, the wheel reports screen coordinates.
        POINT position{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ScreenToClient(_hwnd, &position);
        const WPARAM keys = GET_KEYSTATE_WPARAM(wparam);
        // A delta of 120 gives 1, -240 gives -2, and a fine wheel's 30 gives 0.25. The keys share
        // wparam with the delta, hence the separate extraction above.
        handle_mouse_wheel({position.x, position.y},
                           static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / wheel_notch,
                           modifiers_of(keys));
        return 0;
    }
    case WM_CAPTURECHANGED:
        handle_capture_changed();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the tree paints everything
    case WM_PAINT:
        paint();
        return 0;
    case WM_DESTROY:
        // This runs whether destroy_native or the host's destruction of the parent ends the
        // window, so state tied to the handle is dropped here. The base is told while _hwnd is
        // still set, and the cursor is shown again because a leftover hide would outlast the
        // window.
        handle_destroyed();
        show_pointer();
        SetWindowLongPtrA(_hwnd, GWLP_USERDATA, 0);
        _hwnd = nullptr;
        // The flag makes each window leave the count once, and only if create_native had added it.
        if (_counted) {
            _counted = false;
            --open_windows;
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

} // namespace widgetry
