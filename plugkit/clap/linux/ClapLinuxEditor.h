#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/clap/ClapEditorShell.h"

namespace plugkit {

// The editor shell on Linux: an X11 child of the host's window (the "x11" window id) on the
// module's own display connection. X sends a plug-in nothing by itself and the plug-in runs no
// thread of its own: the host's main loop drives the editor, through its timer and, when it
// offers file-descriptor support, when the display connection has something to read.
class ClapLinuxEditor final : public ClapEditorShell {
public:
    // The toolkit window starts at 100 × 100; the editor object sizes it.
    ClapLinuxEditor(GuiInterface& gui, const ProductIdentity& identity);

    const char* get_api() const override { return clap::window_api_x11; }
    // The display connection's descriptor while open, else -1.
    bool watches_fd() const override { return true; }
    int get_event_fd() const override;

private:
    void* to_native_parent(const clap::Window& parent) const override;
    void handle_window_events() override;
};

} // namespace plugkit
