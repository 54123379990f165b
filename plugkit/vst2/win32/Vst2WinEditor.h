#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/vst2/Vst2EditorShell.h"

namespace plugkit {

// The editor shell of the Windows module: its toolkit window is a Win32 child of the host's
// window (the handle that effEditOpen passes). The host's message loop drives the window, its
// 2 ms timer and its repaints; effEditIdle only passes a pending tempo on.
class Vst2WinEditor final : public Vst2EditorShell {
public:
    // The toolkit window starts at 100 × 100; the editor object sizes it.
    Vst2WinEditor(GuiInterface& gui, const ProductIdentity& identity);
};

} // namespace plugkit
