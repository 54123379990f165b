/*
 * Owns an X connection and a plain window on it, which can serve as parent to a plug-in's editor.
 * open() is the way in: it builds both and hands them to the private constructor, so an existing
 * object has a display and the destructor needs no null check.
 */
#include "host/stress/HostWindowX11.h"

#include <X11/Xlib.h>

namespace stress {

struct HostWindowX11::Native {
    Display* display = nullptr;
    Window window = 0;
};

std::unique_ptr<HostWindowX11> HostWindowX11::open(int width, int height) {
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(nullptr);
    if (native->display == nullptr) {
        return nullptr;
    }
    native->window =
        XCreateSimpleWindow(native->display, DefaultRootWindow(native->display), 0, 0,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(native->display, native->window);
    // Waits until the server has handled the requests, so the window exists there before its id is
    // handed out.
    XSync(native->display, False);
    return std::unique_ptr<HostWindowX11>(new HostWindowX11(std::move(native)));
}

HostWindowX11::HostWindowX11(std::unique_ptr<Native> native) : _native(std::move(native)) {}

HostWindowX11::~HostWindowX11() {
    // The window goes first, since destroying it needs the connection.
    XDestroyWindow(_native->display, _native->window);
    XCloseDisplay(_native->display);
}

std::intptr_t HostWindowX11::get_display() const {
    return reinterpret_cast<std::intptr_t>(_native->display);
}

void* HostWindowX11::get_window() const {
    // effEditOpen takes the X11 window id in its pointer argument.
    return reinterpret_cast<void*>(_native->window); // NOLINT(performance-no-int-to-ptr)
}

void HostWindowX11::drain_events() {
    // Checking XPending first keeps XNextEvent from blocking on an empty queue.
    while (XPending(_native->display) > 0) {
        XEvent event;
        XNextEvent(_native->display, &event);
    }
}

} // namespace stress
