#pragma once

#include "widgetry/window/WindowNames.h"
#include "widgetry/x11/TopLevelWindowX11.h"

#include <optional>
#include <string>

namespace plugkit {

class GuiInterface;
struct ProductIdentity;

// The JACK application's face: the editor object's toolkit window (an X11 child window) inside
// a top-level window of the editor's fixed size, titled and classed with the product's name.
// The face's scale is the one asked for, else the screen's (Xft.dpi), known before the
// top-level window takes its size. Main thread.
class JackAppWindowX11 {
public:
    // gui: not owned; outlives the window. scale: 1 or 2; 0 leaves it to the screen.
    JackAppWindowX11(GuiInterface& gui, const ProductIdentity& identity, int scale = 0);
    // Closes the editor when it is open.
    ~JackAppWindowX11();
    JackAppWindowX11(const JackAppWindowX11&) = delete;
    JackAppWindowX11& operator=(const JackAppWindowX11&) = delete;

    // Hands the editor its toolkit window and its scale, opens the top-level window at the
    // editor's size and opens the editor inside. False when the display cannot be opened or the
    // editor did not open.
    bool open();
    // One turn of the main loop: the top-level window's events, then the editor's events,
    // timers and repaints. True once closing was asked.
    bool process_events();

private:
    GuiInterface& _gui;
    std::string _title;
    widgetry::WindowNames _editor_names; // of the editor's window inside
    int _scale;
    std::optional<widgetry::TopLevelWindowX11> _frame; // made at open, at the editor's size
    bool _open = false;
};

} // namespace plugkit
