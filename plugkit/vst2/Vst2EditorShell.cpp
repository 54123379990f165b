/*
 * Translates the host's editor requests into calls on the plug-in's GUI object and answers them in
 * the host's terms. Tempo takes a separate path: set_pending_tempo only stores it, and a later
 * idle call delivers it through update.
 */
#include "plugkit/vst2/Vst2EditorShell.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/HostGuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/frontend/EditorPreferences.h"
#include "widgetry/window/WindowInterface.h"

#include <utility>

namespace plugkit {

Vst2EditorShell::Vst2EditorShell(GuiInterface& gui,
                                 std::unique_ptr<widgetry::WindowInterface> window,
                                 ProductIdentity identity)
    : _gui(gui), _identity(std::move(identity)) {
    // The smart pointer gives up ownership here, so the GUI object must take it over.
    _gui.set_window(window.release());
}

bool Vst2EditorShell::get_rect(vst2::EditorRect** rect) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const HostGuiInterface* host = _gui.get_host();
    if (host != nullptr && host->get_info_double(info_key::can_resize_window) != 0.0) {
        _gui.get_resizable_size(width, height);
    } else {
        _gui.get_size(width, height);
    }
    _rect.top = 0;
    _rect.left = 0;
    // The record holds 16-bit edges, so sizes must stay within 32767.
    _rect.bottom = static_cast<std::int16_t>(height);
    _rect.right = static_cast<std::int16_t>(width);
    *rect = &_rect;
    return true;
}

bool Vst2EditorShell::open(void* parent, std::intptr_t /*display*/) {
    apply_editor_preferences(_identity);
    // The GUI object reports success as 0, which becomes true here.
    return _gui.open(parent) == 0;
}

void Vst2EditorShell::close() {
    _gui.close();
}

void Vst2EditorShell::idle() {
    if (_pending_tempo.take_update()) {
        update();
    }
}

void Vst2EditorShell::set_pending_tempo(double tempo) {
    _pending_tempo.set(tempo);
}

void Vst2EditorShell::update() {
    const double tempo = _pending_tempo.take_tempo();
    if (tempo > 0.0) {
        _gui.tempo_changed(static_cast<float>(tempo));
    }
}

} // namespace plugkit
