#include "plugkit/clap/HostGuiClap.h"

#include "plugkit/InfoKeys.h"
#include "plugkit/clap/ClapEntry.h"
#include "plugkit/clap/ClapPlugin.h"

namespace plugkit {

std::string HostGuiClap::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? interface_standard_text : "";
}

bool HostGuiClap::can_take(int index, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().can_take(index, priority);
}

bool HostGuiClap::take(int index, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().take(index, priority);
}

void HostGuiClap::release(int index, std::int32_t priority) {
    if (_plugin != nullptr) {
        _plugin->use_core().release(index, priority);
    }
}

bool HostGuiClap::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().set_param_and_notify(index, value, priority);
}

void HostGuiClap::load_program(const ProgramSlot& program, std::int32_t priority) {
    if (_plugin != nullptr) {
        _plugin->use_core().load_program(program, priority, false, true);
    }
}

std::string HostGuiClap::get_data_path() const {
    return clap_module::get_plugin_folder();
}

EditorChannelInterface* HostGuiClap::use_editor_channel() {
    return _plugin != nullptr ? &_plugin->use_core().use_editor_channel() : nullptr;
}

} // namespace plugkit
