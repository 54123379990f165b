#include "widgetry/x11/X11ErrorTrap.h"

namespace widgetry {

namespace {

// The handler's state; touched only while a trap is alive, on the editor's thread (the
// handler itself may be called for the host's display on the host's threads: it then only
// forwards).
XErrorHandler previous_handler = nullptr;
Display* trapped_display = nullptr;
int trap_depth = 0;
unsigned long nbr_trapped_errors = 0;

int on_x_error(Display* display, XErrorEvent* error) {
    if (display == trapped_display) {
        ++nbr_trapped_errors;
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : _display(display), _first_error_count(nbr_trapped_errors) {
    if (trap_depth++ == 0) {
        trapped_display = display;
        previous_handler = XSetErrorHandler(on_x_error);
    }
}

X11ErrorTrap::~X11ErrorTrap() {
    if (--trap_depth == 0) {
        XSetErrorHandler(previous_handler);
        previous_handler = nullptr;
        trapped_display = nullptr;
    }
}

bool X11ErrorTrap::sync_and_check() {
    XSync(_display, False);
    return nbr_trapped_errors != _first_error_count;
}

} // namespace widgetry
