#include "plugkit/clap/linux/ClapLinuxEditor.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/frontend/EditorWindowNames.h"
#include "widgetry/x11/WindowX11.h"

namespace plugkit {

namespace {

constexpr widgetry::Point initial_window_size{100, 100};

} // namespace

ClapLinuxEditor::ClapLinuxEditor(GuiInterface& gui, const ProductIdentity& identity)
    : ClapEditorShell(gui,
                      std::make_unique<widgetry::WindowX11>(initial_window_size,
                                                            make_editor_window_names(identity)),
                      identity) {}

void* ClapLinuxEditor::to_native_parent(const clap::Window& parent) const {
    // The editor object takes the X11 window id carried in a pointer, as VST 2 hosts pass it.
    return parent.x11 == 0
               ? nullptr
               : reinterpret_cast<void*>(parent.x11); // NOLINT(performance-no-int-to-ptr)
}

int ClapLinuxEditor::get_event_fd() const {
    // The editor object owns the window; ask for it each time rather than keep a pointer.
    const auto* window = dynamic_cast<const widgetry::WindowX11*>(use_gui().get_window());
    if (!is_open() || window == nullptr || window->get_display() == nullptr) {
        return -1;
    }
    return ConnectionNumber(window->get_display());
}

void ClapLinuxEditor::handle_window_events() {
    if (auto* window = dynamic_cast<widgetry::WindowX11*>(use_gui().get_window())) {
        window->process_events();
    }
}

} // namespace plugkit
