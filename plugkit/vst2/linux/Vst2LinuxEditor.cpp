#include "plugkit/vst2/linux/Vst2LinuxEditor.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/frontend/EditorWindowNames.h"
#include "widgetry/x11/WindowX11.h"

namespace plugkit {

namespace {

constexpr widgetry::Point initial_window_size{100, 100};

} // namespace

Vst2LinuxEditor::Vst2LinuxEditor(GuiInterface& gui, const ProductIdentity& identity)
    : Vst2EditorShell(gui,
                      std::make_unique<widgetry::WindowX11>(initial_window_size,
                                                            make_editor_window_names(identity)),
                      identity),
      _gui(gui) {}

void Vst2LinuxEditor::idle() {
    Vst2EditorShell::idle();
    // The editor object owns the window; ask for it each time rather than keep a pointer.
    if (auto* window = dynamic_cast<widgetry::WindowX11*>(_gui.get_window())) {
        window->process_events();
    }
}

} // namespace plugkit
