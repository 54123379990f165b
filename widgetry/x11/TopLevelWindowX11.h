#pragma once

#include "widgetry/tree/Rect.h"

#include <X11/Xlib.h>

#include <string>

namespace widgetry {

// An application's top-level X11 window of a fixed size, to hold an editor window (WindowX11)
// as its child: titled, not resizable (its minimum and maximum sizes are its size), and
// telling its owner when the window manager asks it to close. It has a display connection
// of its own; the editor window inside it keeps its own.
//
// Thread: the application's user-interface thread.
class TopLevelWindowX11 {
public:
    // title: the window's name; class_name: the WM_CLASS class (the instance name is the
    // class in lower case).
    TopLevelWindowX11(std::string title, std::string class_name, Point size);
    ~TopLevelWindowX11();
    TopLevelWindowX11(const TopLevelWindowX11&) = delete;
    TopLevelWindowX11& operator=(const TopLevelWindowX11&) = delete;

    // Opens the display ($DISPLAY), creates and maps the window. False when the display
    // cannot be opened or the window cannot be made; nothing is then left.
    bool open();
    // Handles the window's pending events. True once closing was asked (the window manager's
    // delete request) or the window is gone.
    bool process_events();

    Window get_native_window() const { return _window; }
    // For the editor window's open: the window id as the toolkit's parent handle.
    void* get_parent_handle() const;
    Display* get_display() const { return _display; }

private:
    void set_fixed_size();
    void release();

    std::string _title;
    std::string _class_name;
    Point _size;
    Display* _display = nullptr;
    Window _window = 0;
    Atom _delete_atom = 0;
    bool _close_asked = false;
};

} // namespace widgetry
