#include "plugkit/clap/ClapEditorShell.h"

#include "plugkit/GuiInterface.h"
#include "widgetry/controls/MouseCompatibility.h"
#include "widgetry/window/WindowInterface.h"

#include <cstring>
#include <utility>

namespace plugkit {

ClapEditorShell::ClapEditorShell(GuiInterface& gui,
                                 std::unique_ptr<widgetry::WindowInterface> window,
                                 std::string preference_root)
    : _gui(gui), _preference_root(std::move(preference_root)) {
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
    widgetry::MouseCompatibility::set_key_path(_preference_root);
    _open = _gui.open(native) == 0;
    return _open;
}

void ClapEditorShell::close() {
    if (_open) {
        _open = false;
        _gui.close();
    }
}

void ClapEditorShell::run_events() {
    if (_update.exchange(false, std::memory_order_acquire)) {
        pass_tempo();
    }
    if (_open) {
        handle_window_events();
    }
}

void ClapEditorShell::set_pending_tempo(double tempo) {
    _pending_tempo.store(tempo, std::memory_order_relaxed);
    _update.store(true, std::memory_order_release);
}

void ClapEditorShell::pass_tempo() {
    const double tempo = _pending_tempo.exchange(0.0, std::memory_order_relaxed);
    if (tempo > 0.0) {
        _gui.tempo_changed(static_cast<float>(tempo));
    }
}

} // namespace plugkit
