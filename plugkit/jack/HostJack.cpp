/*
 * Answers the host queries of the JACK application's DSP and editor objects from the JackPlugin
 * adapter, as there is no plug-in host to ask. Tempo and pin queries read what the adapter
 * recorded for the cycle; parameter, program, job and channel calls go to its core. The core comes
 * as a reference, so these calls need no null check.
 */
#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/jack/HostDspJack.h"
#include "plugkit/jack/HostGuiJack.h"
#include "plugkit/jack/JackPlugin.h"
#include "plugkit/jack/JackPreferences.h"

namespace plugkit {

namespace {

// The pin indexes the cycle's connection flags, so callers test this first: group 0 with pin 1
// passes, pin 2 or group 1 does not.
bool is_stereo_pin(int group, int pin) {
    return group == 0 && (pin == 0 || pin == 1);
}

} // namespace

// ---------------------------------------------------------------- HostDspJack

HostDspJack::HostDspJack(JackPlugin& plugin) : _plugin(plugin) {
    // The inherited command path is aimed at the adapter's core, so the adapter must be built
    // before this object is made.
    set_cmd(&plugin.use_core());
}

double HostDspJack::get_info_double(const std::string& key) const {
    if (key == info_key::can_tempo) {
        return _plugin.has_transport_tempo() ? 1.0 : 0.0;
    }
    // An unknown key gives the same 0.0 as a plain no.
    return 0.0;
}

void HostDspJack::get_time_info(HostTimeInfo& info) {
    const JackCycle& cycle = _plugin.get_cycle();
    info.no_time = false;
    // want_tempo is both request and answer. With a valid 120 in the cycle, info.tempo becomes 120
    // and want_tempo stays true; without a valid tempo, want_tempo is cleared and info.tempo is
    // left as it was.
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

MidiMgr* HostDspJack::use_midi_mgr() {
    return _plugin.use_midi_mgr();
}

std::int32_t HostDspJack::start_bkg_job() {
    return _plugin.use_core().start_dsp_job();
}

void HostDspJack::stop_bkg_job() {
    _plugin.use_core().stop_dsp_job();
}

// The folder is derived from the DSP object, so both host classes and the application's state file
// agree on it.
std::string HostDspJack::get_data_path() const {
    return get_preference_folder(_plugin.use_dsp());
}

// ---------------------------------------------------------------- HostGuiJack

std::string HostGuiJack::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? interface_standard_text : std::string();
}

bool HostGuiJack::can_take(int index, std::int32_t priority) {
    return _plugin.use_core().can_take(index, priority);
}

bool HostGuiJack::take(int index, std::int32_t priority) {
    return _plugin.use_core().take(index, priority);
}

void HostGuiJack::release(int index, std::int32_t priority) {
    _plugin.use_core().release(index, priority);
}

bool HostGuiJack::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _plugin.use_core().set_param_and_notify(index, value, priority);
}

void HostGuiJack::load_program(const ProgramSlot& program, std::int32_t priority) {
    _plugin.use_core().load_program(program, priority, false, true);
}

std::string HostGuiJack::get_data_path() const {
    return get_preference_folder(_plugin.use_dsp());
}

EditorChannelInterface* HostGuiJack::use_editor_channel() {
    return &_plugin.use_core().use_editor_channel();
}

} // namespace plugkit
