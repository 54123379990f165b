/*
 * Carries the editor's requests to the adapter: parameter take, change and release go to its core,
 * banks to its bank buffer, and window questions to the host callback. Before set_plugin, or after
 * it was given null, changes are dropped and queries answer 0.0, false, null, -1 or an empty path.
 * The two interface texts are constants and need no adapter.
 */
#include "plugkit/vst2/HostGuiVst2.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/vst2/HostDspVst2.h"
#include "plugkit/vst2/Vst2PlatformPlugin.h"
#include "widgetry/window/WindowInterface.h"

#include <cmath>

namespace plugkit {

double HostGuiVst2::get_info_double(const std::string& key) const {
    if (key == info_key::can_resize_window && _plugin != nullptr) {
        // Only an answer of exactly 1 counts as yes; 0 and negative answers both give 0.0.
        return _plugin->use_host().can_do("sizeWindow") == 1 ? 1.0 : 0.0;
    }
    return 0.0;
}

std::string HostGuiVst2::get_info_string(const std::string& key) const {
    if (key == info_key::interface_standard) {
        return interface_standard_text;
    }
    if (key == info_key::interface_info) {
        return interface_info_text;
    }
    return {};
}

bool HostGuiVst2::can_take(int index, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().can_take(index, priority);
}

bool HostGuiVst2::take(int index, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().take(index, priority);
}

void HostGuiVst2::release(int index, std::int32_t priority) {
    if (_plugin != nullptr) {
        _plugin->use_core().release(index, priority);
    }
}

bool HostGuiVst2::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().set_param_and_notify(index, value, priority);
}

void HostGuiVst2::load_program(const ProgramSlot& program, std::int32_t priority) {
    if (_plugin != nullptr) {
        _plugin->use_core().load_program(program, priority, false, true);
    }
}

void HostGuiVst2::send_bank(const BankManager& bank) {
    if (_plugin != nullptr) {
        _plugin->use_bank_buffer().write(bank);
    }
}

// Returns 0 when the size was accepted and -1 without an adapter or when the host refuses.
std::int32_t HostGuiVst2::resize_window(std::int32_t width, std::int32_t height) {
    if (_plugin == nullptr) {
        return -1;
    }
    constexpr double min_permission = 1e-9;
    // The host is asked first, so a refusal leaves the plug-in's own window at its old size. A
    // host that cannot size windows is not asked at all, and only the plug-in's window changes.
    // The threshold merely tells the 1.0 answer from 0.0.
    if (std::fabs(get_info_double(info_key::can_resize_window)) >= min_permission &&
        !_plugin->use_host().size_window(width, height)) {
        return -1;
    }
    GuiInterface* gui = _plugin->use_gui();
    // The editor object or its window may be absent; the call then still succeeds with nothing of
    // ours to resize.
    widgetry::WindowInterface* window = gui != nullptr ? gui->get_window() : nullptr;
    if (window != nullptr) {
        window->set_size(widgetry::Point{width, height});
    }
    return 0;
}

std::string HostGuiVst2::get_data_path() const {
    if (_plugin == nullptr) {
        return {};
    }
    // Shares its path rule with the DSP side, so with equal separators both halves of the plug-in
    // get the same folder.
    return make_vst2_data_path(_plugin->get_plugin_dir(), _plugin->get_registry_root(), _separator);
}

EditorChannelInterface* HostGuiVst2::use_editor_channel() {
    return _plugin != nullptr ? &_plugin->use_core().use_editor_channel() : nullptr;
}

} // namespace plugkit
