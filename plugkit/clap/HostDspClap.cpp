/*
 * Answers the DSP object's questions about a CLAP host from the adapter, while the base class
 * forwards the rest to the core. set_plugin supplies both, and until then the queries answer zero,
 * no time or not connected.
 */
#include "plugkit/clap/HostDspClap.h"

#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/clap/ClapEntry.h"
#include "plugkit/clap/ClapPlugin.h"

namespace plugkit {

void HostDspClap::set_plugin(ClapPlugin* plugin) {
    _plugin = plugin;
    // The core belongs to the adapter, so a null adapter also takes the core away from the base.
    set_core(plugin != nullptr ? &plugin->use_core() : nullptr);
}

double HostDspClap::get_info_double(const std::string& key) const {
    if (key == info_key::can_tempo && _plugin != nullptr) {
        return _plugin->gives_tempo() ? 1.0 : 0.0;
    }
    return 0.0;
}

void HostDspClap::get_time_info(HostTimeInfo& info) {
    if (_plugin == nullptr || !_plugin->gives_tempo()) {
        // info.tempo stays unwritten here, so callers must look at no_time before they read it.
        info.no_time = true;
        return;
    }
    info.no_time = false;
    if (info.want_tempo) {
        info.tempo = _plugin->get_host_tempo();
    }
}

bool HostDspClap::is_in_connected(int group, int pin) const {
    return _plugin != nullptr && _plugin->is_audio_connected(true, group, pin);
}

bool HostDspClap::is_out_connected(int group, int pin) const {
    return _plugin != nullptr && _plugin->is_audio_connected(false, group, pin);
}

std::string HostDspClap::get_data_path() const {
    return clap_module::get_plugin_folder();
}

} // namespace plugkit
