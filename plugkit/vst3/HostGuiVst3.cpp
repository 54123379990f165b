/*
 * Answers the editor object's questions about a VST 3 host from the adapter given to set_plugin,
 * with an empty path when there is none.
 */
#include "plugkit/vst3/HostGuiVst3.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/vst3/Vst3Plugin.h"

namespace plugkit {

std::string HostGuiVst3::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? "VST 3" : std::string();
}

void HostGuiVst3::set_plugin(Vst3Plugin* plugin) {
    _plugin = plugin;
    set_core(plugin != nullptr ? &plugin->use_core() : nullptr);
}

std::int32_t HostGuiVst3::resize_window(std::int32_t width, std::int32_t height) {
    std::int32_t own_width = 0;
    std::int32_t own_height = 0;
    if (_plugin != nullptr && _plugin->use_gui() != nullptr) {
        _plugin->use_gui()->get_size(own_width, own_height);
    }
    // With an 800 x 600 editor, 800 x 600 gives 0 and 801 x 600 gives -1; without an editor the
    // size compared is 0 x 0.
    return width == own_width && height == own_height ? 0 : -1;
}

std::string HostGuiVst3::get_data_path() const {
    return _plugin != nullptr ? _plugin->get_bundle_path() : std::string();
}

} // namespace plugkit
