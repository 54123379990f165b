#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/vst2/Vst2EditorShell.h"

namespace plugkit {

// The editor shell of the Linux module: its toolkit window is an X11 child of the host's
// window (the X11 window id that effEditOpen passes) on the module's own display connection.
// The host's effEditIdle calls, on its user-interface thread, are the editor's only clock: each
// passes a pending tempo on, then handles the window's X events, timers and repaints.
class Vst2LinuxEditor final : public Vst2EditorShell {
public:
    // The toolkit window starts at 100 × 100; the editor object sizes it.
    Vst2LinuxEditor(GuiInterface& gui, const ProductIdentity& identity);

    void idle() override;

private:
    GuiInterface& _gui;
};

} // namespace plugkit
