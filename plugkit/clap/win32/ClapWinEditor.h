#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/clap/ClapEditorShell.h"

namespace plugkit {

// The editor shell on Windows: a child of the host's "win32" window (an HWND) of the module's
// own window class. The window's own timer runs the toolkit in the host's message loop, so the
// host's timer only passes the tempo on.
class ClapWinEditor final : public ClapEditorShell {
public:
    ClapWinEditor(GuiInterface& gui, const ProductIdentity& identity);

    const char* get_api() const override { return clap::window_api_win32; }

private:
    void* to_native_parent(const clap::Window& parent) const override { return parent.win32; }
    void handle_window_events() override {}
};

} // namespace plugkit
