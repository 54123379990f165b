/*
 * Creates a fixed-size top-level window on its own display connection and watches it for the end
 * of its life. open connects, creates the window, sets the properties the window manager reads and
 * only then maps it. The owner calls process_events repeatedly until it returns true; the
 * destructor closes the window and the connection through release, which a failed open uses too.
 */
#include "widgetry/x11/TopLevelWindowX11.h"

#include "widgetry/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace widgetry {

namespace {

constexpr int max_events_per_call = 1000;

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string to_lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

TopLevelWindowX11::TopLevelWindowX11(std::string title, std::string class_name, Point size)
    : _title(std::move(title)), _class_name(std::move(class_name)), _size(size) {}

TopLevelWindowX11::~TopLevelWindowX11() {
    release();
}

bool TopLevelWindowX11::open() {
    if (_display != nullptr) {
        return true;
    }
    _display = XOpenDisplay(nullptr);
    if (_display == nullptr) {
        return false;
    }
    X11ErrorTrap check(_display);
    const int screen = DefaultScreen(_display);
    _window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0,
                                  static_cast<unsigned>(std::max(_size.x, 1)),
                                  static_cast<unsigned>(std::max(_size.y, 1)), 0,
                                  BlackPixel(_display, screen), BlackPixel(_display, screen));
    // XCreateSimpleWindow returns an id before the server has seen the request, so a refusal shows
    // only after a sync.
    if (_window == 0 || check.sync_and_check()) {
        release();
        return false;
    }
    XStoreName(_display, _window, _title.c_str());
    const Atom utf8 = XInternAtom(_display, "UTF8_STRING", False);
    XChangeProperty(_display, _window, XInternAtom(_display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(_title.c_str()),
                    static_cast<int>(_title.size()));
    std::string instance = to_lower(_class_name);
    XClassHint hint{instance.data(), _class_name.data()};
    XSetClassHint(_display, _window, &hint);
    set_fixed_size();
    _delete_atom = XInternAtom(_display, "WM_DELETE_WINDOW", False);
    // Without this protocol a window manager asked to close the window would typically cut the
    // connection instead of sending a message.
    XSetWMProtocols(_display, _window, &_delete_atom, 1);
    XSelectInput(_display, _window, StructureNotifyMask);
    XMapWindow(_display, _window);
    XFlush(_display);
    _close_asked = false;
    return true;
}

// For a size of 400 by 300 the minimum, maximum and base all become 400 by 300. If the hints
// cannot be allocated, the window opens without them and may be resizable.
void TopLevelWindowX11::set_fixed_size() {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = _size.x;
    hints->min_height = hints->max_height = hints->base_height = _size.y;
    XSetWMNormalHints(_display, _window, hints);
    XFree(hints);
}

// The answer is sticky: once true, later calls return true as well. The cap on events keeps a
// flood from holding the caller; the rest stays queued.
bool TopLevelWindowX11::process_events() {
    if (_display == nullptr) {
        return _close_asked;
    }
    for (int n = 0; n < max_events_per_call && XPending(_display) > 0; ++n) {
        XEvent event{};
        XNextEvent(_display, &event);
        if (event.type == ClientMessage &&
            static_cast<Atom>(event.xclient.data.l[0]) == _delete_atom) {
            _close_asked = true;
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == _window) {
            // Forgetting the id keeps release from destroying the window a second time.
            _window = 0;
            _close_asked = true;
        }
    }
    return _close_asked;
}

void* TopLevelWindowX11::get_parent_handle() const {
    // The toolkit takes a native parent as a pointer-sized handle, as hosts pass it.
    return reinterpret_cast<void*>( // NOLINT(performance-no-int-to-ptr)
        static_cast<std::uintptr_t>(_window));
}

void TopLevelWindowX11::release() {
    if (_display == nullptr) {
        return;
    }
    // The window may already be gone on the server with its DestroyNotify still unread. The sync
    // makes the resulting error arrive while the trap is in place. Destroying the window also
    // destroys its children, an editor window of another connection included.
    if (_window != 0) {
        const X11ErrorTrap trap(_display);
        XDestroyWindow(_display, _window);
        XSync(_display, False);
    }
    XCloseDisplay(_display);
    _display = nullptr;
    _window = 0;
}

} // namespace widgetry
