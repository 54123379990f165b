/*
 * Connects the editor object's host services to the adapter's core and answers the few queries
 * that need no core.
 */
#include "plugkit/clap/HostGuiClap.h"

#include "plugkit/InfoKeys.h"
#include "plugkit/clap/ClapEntry.h"
#include "plugkit/clap/ClapPlugin.h"

namespace plugkit {

void HostGuiClap::set_plugin(ClapPlugin* plugin) {
    // Passing null detaches the core again.
    set_core(plugin != nullptr ? &plugin->use_core() : nullptr);
}

std::string HostGuiClap::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? interface_standard_text : "";
}

std::string HostGuiClap::get_data_path() const {
    return clap_module::get_plugin_folder();
}

} // namespace plugkit
