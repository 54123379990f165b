#pragma once

#include "widgetry/tree/Rect.h"
#include "widgetry/x11/X11PixelFormat.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

namespace widgetry {

// What the text entry and the pop-up menu share: the editor window's connection (attached
// while the editor window exists) and one window of their own with a graphics context and an
// optional font. Editor thread.
class X11SubwindowMixin {
public:
    X11SubwindowMixin(const X11SubwindowMixin&) = delete;
    X11SubwindowMixin& operator=(const X11SubwindowMixin&) = delete;

    Window get_native_window() const { return _subwindow; }

protected:
    X11SubwindowMixin() = default;
    ~X11SubwindowMixin();

    // parent: the editor window; positions of requests are relative to it.
    void attach_to(Display* display, Window parent, const X11PixelFormat& format);
    // Releases the own window too.
    void forget_attachment();

    // Creates the own window inside container at area (with its border, background colour and
    // event mask), its graphics context, and selects font (taken over; may be null). False
    // when the window cannot be made; nothing is then left.
    bool create_subwindow(Window container, const Rect& area, std::uint32_t background_rgb,
                          long events, XFontStruct* font, bool override_redirect = false,
                          unsigned border = 0);
    void release_subwindow();
    unsigned long to_pixel(std::uint32_t rgb) const { return _format->from_rgb(rgb); }

    Display* _display = nullptr;
    Window _parent = 0;
    Window _subwindow = 0;
    GC _gc = nullptr;
    XFontStruct* _font = nullptr;

private:
    std::unique_ptr<X11PixelFormat> _format;
};

} // namespace widgetry
