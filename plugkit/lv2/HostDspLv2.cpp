/*
 * Answers the DSP object's questions about its host from the adapter's state. Without an adapter
 * the answers are neutral: 0.0, no time, not connected, an empty path. The tempo key and the time
 * info both depend on gives_tempo, so they agree with each other.
 */
#include "plugkit/lv2/HostDspLv2.h"

#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/lv2/Lv2Plugin.h"

namespace plugkit {

double HostDspLv2::get_info_double(const std::string& key) const {
    if (key == info_key::can_tempo && _plugin != nullptr) {
        return _plugin->gives_tempo() ? 1.0 : 0.0;
    }
    return 0.0;
}

void HostDspLv2::set_plugin(Lv2Plugin* plugin) {
    _plugin = plugin;
    // The base class's core changes together with the adapter, and is null without one.
    set_core(plugin != nullptr ? &plugin->use_core() : nullptr);
}

void HostDspLv2::get_time_info(HostTimeInfo& info) {
    if (_plugin == nullptr || !_plugin->gives_tempo()) {
        info.no_time = true;
        return;
    }
    info.no_time = false;
    // Only the tempo is written, and only on request.
    if (info.want_tempo) {
        info.tempo = _plugin->get_host_tempo();
    }
}

bool HostDspLv2::is_in_connected(int group, int pin) const {
    return _plugin != nullptr && _plugin->is_audio_connected(true, group, pin);
}

bool HostDspLv2::is_out_connected(int group, int pin) const {
    return _plugin != nullptr && _plugin->is_audio_connected(false, group, pin);
}

std::string HostDspLv2::get_data_path() const {
    if (_plugin == nullptr) {
        return {};
    }
    std::string path = _plugin->get_bundle_path();
    // At most one separator goes: "/a/b.lv2/" gives "/a/b.lv2".
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace plugkit
