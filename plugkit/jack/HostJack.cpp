#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/jack/HostDspJack.h"
#include "plugkit/jack/HostGuiJack.h"

namespace plugkit {

namespace {

bool is_stereo_pin(int group, int pin) {
    return group == 0 && (pin == 0 || pin == 1);
}

} // namespace

double HostDspJack::get_info_double(const std::string& key) const {
    if (key == info_key::can_tempo) {
        return _plugin.has_transport_tempo() ? 1.0 : 0.0;
    }
    return 0.0;
}

void HostDspJack::get_time_info(HostTimeInfo& info) {
    const JackCycle& cycle = _plugin.get_cycle();
    info.no_time = false;
    if (info.want_tempo) {
        if (cycle.tempo_valid) {
            info.tempo = cycle.tempo;
        } else {
            info.want_tempo = false;
        }
    }
}

bool HostDspJack::is_in_connected(int group, int pin) const {
    return is_stereo_pin(group, pin) && _plugin.get_cycle().in_connected[pin];
}

bool HostDspJack::is_out_connected(int group, int pin) const {
    return is_stereo_pin(group, pin) && _plugin.get_cycle().out_connected[pin];
}

std::string HostGuiJack::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? interface_standard_text : std::string();
}

} // namespace plugkit
