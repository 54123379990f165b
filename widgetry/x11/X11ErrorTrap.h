#pragma once

#include <X11/Xlib.h>

namespace widgetry {

// While alive, X protocol errors on one display connection are recorded instead of reaching
// the process's error handler (whose default ends the process: a host must not die because its
// window went away before the editor's). Errors of other connections (the host's own) go on
// to the handler that was installed before. Traps nest; the outermost one installs and restores
// the handler. Only the editor's thread creates traps.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to process every request sent so far; true when any error of this
    // display arrived since the trap began.
    bool sync_and_check();

private:
    Display* _display;
    unsigned long _first_error_count;
};

} // namespace widgetry
