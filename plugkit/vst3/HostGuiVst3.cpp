#include "plugkit/vst3/HostGuiVst3.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/vst3/Vst3Plugin.h"

namespace plugkit {

std::string HostGuiVst3::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? "VST 3" : std::string();
}

bool HostGuiVst3::can_take(int index, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().can_take(index, priority);
}

bool HostGuiVst3::take(int index, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().take(index, priority);
}

void HostGuiVst3::release(int index, std::int32_t priority) {
    if (_plugin != nullptr) {
        _plugin->use_core().release(index, priority);
    }
}

bool HostGuiVst3::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _plugin != nullptr && _plugin->use_core().set_param_and_notify(index, value, priority);
}

void HostGuiVst3::load_program(const ProgramSlot& program, std::int32_t priority) {
    if (_plugin != nullptr) {
        _plugin->use_core().load_program(program, priority, false, true);
    }
}

std::int32_t HostGuiVst3::resize_window(std::int32_t width, std::int32_t height) {
    std::int32_t own_width = 0;
    std::int32_t own_height = 0;
    if (_plugin != nullptr && _plugin->use_gui() != nullptr) {
        _plugin->use_gui()->get_size(own_width, own_height);
    }
    return width == own_width && height == own_height ? 0 : -1;
}

std::string HostGuiVst3::get_data_path() const {
    return _plugin != nullptr ? _plugin->get_bundle_path() : std::string();
}

EditorChannelInterface* HostGuiVst3::use_editor_channel() {
    return _plugin != nullptr ? &_plugin->use_core().use_editor_channel() : nullptr;
}

} // namespace plugkit
