// The Windows form of the editor tests' display: host windows of this process, and clicks sent
// straight to the window under the point. Sent, not posted: the test host runs no message loop
// of its own, and a window of the calling thread handles a sent message at once.
#include "tests/e2e/x11/TestDisplay.h"

#include <windows.h>

namespace e2e {

namespace {

constexpr const char* parent_class = "FelinadeTestHostWindow";

LRESULT CALLBACK parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

} // namespace

TestDisplay::TestDisplay() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &parent_proc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = parent_class;
    if (RegisterClassA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        _problem = "cannot register the host window class";
        return;
    }
    // Windows needs no connection: any non-null value says the display is there.
    _display = GetModuleHandleA(nullptr);
}

TestDisplay::~TestDisplay() = default;

unsigned long TestDisplay::create_parent(int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND window = CreateWindowExA(0, parent_class, "Felinade test host",
                                        WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                        frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    // Window handles keep their meaning in 32 bits, as 32- and 64-bit programs share them.
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window));
}

void TestDisplay::click(unsigned long window, int x, int y) {
    const HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    POINT point{x, y};
    const HWND target = ChildWindowFromPoint(parent, point);
    const HWND receiver = target != nullptr ? target : parent;
    // The child of this test lies at the parent's origin, so the point keeps its coordinates.
    const LPARAM position = MAKELPARAM(x, y);
    SendMessageA(receiver, WM_LBUTTONDOWN, MK_LBUTTON, position);
    SendMessageA(receiver, WM_LBUTTONUP, 0, position);
}

bool TestDisplay::start_xvfb() {
    return false;
}

} // namespace e2e
