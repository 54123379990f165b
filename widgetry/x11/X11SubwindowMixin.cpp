/*
 * Manages one window with its graphics context and font on a borrowed connection. attach_to must
 * come first, since create_subwindow needs the connection and pixel format it stores. Creating,
 * attaching again, detaching and destruction all go through release_subwindow, so old resources
 * are freed before their handles are replaced.
 */
#include "widgetry/x11/X11SubwindowMixin.h"

#include "widgetry/x11/X11ErrorTrap.h"

namespace widgetry {

X11SubwindowMixin::~X11SubwindowMixin() {
    forget_attachment();
}

void X11SubwindowMixin::attach_to(Display* display, Window parent, const X11PixelFormat& format) {
    forget_attachment();
    _display = display;
    _parent = parent;
    _format = std::make_unique<X11PixelFormat>(format);
}

void X11SubwindowMixin::forget_attachment() {
    // Must run before _display is cleared, or the font, context and window would not be freed.
    release_subwindow();
    _display = nullptr;
    _parent = 0;
    _format.reset();
}

bool X11SubwindowMixin::create_subwindow(Window container, const Rect& area,
                                         std::uint32_t background_rgb, long events,
                                         XFontStruct* font, bool override_redirect,
                                         unsigned border) {
    release_subwindow();
    // Stored before anything can fail, so the failure path frees it too; it must not be the font
    // already held, which release_subwindow has just freed.
    _font = font;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = to_pixel(background_rgb);
    attributes.event_mask = events;
    attributes.override_redirect = override_redirect ? True : False;
    _subwindow = XCreateWindow(
        _display, container, area.x0, area.y0, static_cast<unsigned>(area.get_width()),
        static_cast<unsigned>(area.get_height()), border, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    _gc = _subwindow != 0 ? XCreateGC(_display, _subwindow, 0, nullptr) : nullptr;
    if (_gc == nullptr) {
        release_subwindow();
        return false;
    }
    if (_font != nullptr) {
        XSetFont(_display, _gc, _font->fid);
    }
    return true;
}

void X11SubwindowMixin::release_subwindow() {
    if (_display != nullptr) {
        const X11ErrorTrap trap(_display);
        if (_font != nullptr) {
            XFreeFont(_display, _font);
        }
        if (_gc != nullptr) {
            XFreeGC(_display, _gc);
        }
        if (_subwindow != 0) {
            XDestroyWindow(_display, _subwindow);
        }
        XFlush(_display);
    }
    // Cleared handles make a second release free nothing.
    _font = nullptr;
    _gc = nullptr;
    _subwindow = 0;
}

} // namespace widgetry
