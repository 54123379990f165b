/*
 * Answers the DSP object's questions about a VST 3 host by asking the adapter given to set_plugin,
 * which also hands the adapter's core to the base class. Without an adapter the answers are
 * neutral: no time, not connected, 0.0 or an empty path.
 */
#include "plugkit/vst3/HostDspVst3.h"

#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/vst3/Vst3Plugin.h"

namespace plugkit {

void HostDspVst3::set_plugin(Vst3Plugin* plugin) {
    _plugin = plugin;
    set_core(plugin != nullptr ? &plugin->use_core() : nullptr);
}

double HostDspVst3::get_info_double(const std::string& key) const {
    if (key == info_key::can_tempo && _plugin != nullptr) {
        return _plugin->gives_tempo() ? 1.0 : 0.0;
    }
    return 0.0;
}

void HostDspVst3::get_time_info(HostTimeInfo& info) {
    if (_plugin == nullptr || !_plugin->gives_tempo()) {
        info.no_time = true;
        return;
    }
    info.no_time = false;
    // Before the first tempo the return above leaves info.tempo as the caller had it.
    if (info.want_tempo) {
        info.tempo = _plugin->get_host_tempo();
    }
}

bool HostDspVst3::is_in_connected(int group, int pin) const {
    return group == 0 && _plugin != nullptr && _plugin->is_audio_connected(true, pin);
}

bool HostDspVst3::is_out_connected(int group, int pin) const {
    return group == 0 && _plugin != nullptr && _plugin->is_audio_connected(false, pin);
}

std::string HostDspVst3::get_data_path() const {
    return _plugin != nullptr ? _plugin->get_bundle_path() : std::string();
}

} // namespace plugkit
