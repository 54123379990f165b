/*
 * Manages the editor's opening and closing inside a host window and forwards the pending tempo
 * before window events are handled. The open flag guards against a second open or close and keeps
 * window handling to an open editor.
 */
#include "plugkit/clap/ClapEditorShell.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/frontend/EditorPreferences.h"
#include "widgetry/window/WindowInterface.h"

#include <cstring>
#include <utility>

namespace plugkit {

ClapEditorShell::ClapEditorShell(GuiInterface& gui,
                                 std::unique_ptr<widgetry::WindowInterface> window,
                                 ProductIdentity identity)
    : _gui(gui), _identity(std::move(identity)) {
    _gui.set_window(window.release());
}

bool ClapEditorShell::open(const clap::Window& parent) {
    if (_open) {
        return false;
    }
    if (parent.api == nullptr || std::strcmp(parent.api, get_api()) != 0) {
        return false;
    }
    void* native = to_native_parent(parent);
    if (native == nullptr) {
        return false;
    }
    apply_editor_preferences(_identity);
    // The editor object answers 0 for success; any other result leaves the shell closed.
    _open = _gui.open(native) == 0;
    return _open;
}

void ClapEditorShell::close() {
    if (_open) {
        // Cleared first, so is_open() is already false while the editor object closes.
        _open = false;
        _gui.close();
    }
}

void ClapEditorShell::run_events() {
    double tempo = 0.0;
    if (_pending_tempo.take(tempo)) {
        _gui.tempo_changed(static_cast<float>(tempo));
    }
    if (_open) {
        handle_window_events();
    }
}

void ClapEditorShell::set_pending_tempo(double tempo) {
    _pending_tempo.set(tempo);
}

} // namespace plugkit
