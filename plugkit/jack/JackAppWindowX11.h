#pragma once

#include "widgetry/window/WindowNames.h"
#include "widgetry/x11/TopLevelWindowX11.h"

#include <string>

namespace plugkit {

class GuiInterface;
struct ProductIdentity;

// The JACK application's face: the editor object's toolkit window (an X11 child window) inside
// a top-level window of the editor's fixed size, titled and classed with the product's name.
// Main thread.
class JackAppWindowX11 {
public:
    // gui: not owned; outlives the window.
    JackAppWindowX11(GuiInterface& gui, const ProductIdentity& identity);
    // Closes the editor when it is open.
    ~JackAppWindowX11();
    JackAppWindowX11(const JackAppWindowX11&) = delete;
    JackAppWindowX11& operator=(const JackAppWindowX11&) = delete;

    // Opens the top-level window, hands the editor its toolkit window and opens the editor
    // inside. False when the display cannot be opened or the editor did not open.
    bool open();
    // One turn of the main loop: the top-level window's events, then the editor's events,
    // timers and repaints. True once closing was asked.
    bool process_events();

private:
    GuiInterface& _gui;
    widgetry::WindowNames _editor_names; // of the editor's window inside
    widgetry::TopLevelWindowX11 _frame;
    bool _open = false;
};

} // namespace plugkit
