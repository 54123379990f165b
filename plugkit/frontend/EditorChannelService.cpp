/*
 * Turns the face's commands into calls on the MIDI and settings managers, and copies their state
 * into the snapshot. It caches nothing itself: a command answers with a text at most, and its
 * effect on bindings, options or ports reaches a snapshot at the next read. Loading a
 * configuration and choosing a port both run inside MidiMgr::change_ports. Commands on MIDI do
 * nothing without a manager, while saving needs just the settings manager.
 */
#include "plugkit/frontend/EditorChannelService.h"

#include "plugkit/frontend/ParamName.h"

#include "plugkit/DspInterface.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"

namespace plugkit {

namespace {

void read_ports(const std::vector<MidiPortEntry>& entries, int current,
                EditorChannelState::PortList& list) {
    // The names are appended below, so without this a second read into the same snapshot would
    // double the list.
    list.names.clear();
    for (const MidiPortEntry& entry : entries) {
        list.names.push_back(entry.name);
    }
    list.current = current;
}

} // namespace

// May return null, so callers test the result before using it.
SettingMgr* EditorChannelService::settings() const {
    return _dsp.use_setting_mgr();
}

// A negative index is dropped, as -1 is the snapshot's mark for no parameter waiting.
void EditorChannelService::start_learning(std::int32_t index) {
    if (_midi != nullptr && index >= 0) {
        _midi->set_learn_target(index);
    }
}

void EditorChannelService::cancel_learning() {
    if (_midi != nullptr) {
        _midi->cancel_learn();
    }
}

std::string EditorChannelService::forget(std::int32_t index) {
    if (_midi == nullptr) {
        return {};
    }
    _midi->unbind(index);
    return get_param_name(&_dsp, index) + " follows no MIDI controller now";
}

std::string EditorChannelService::forget_all() {
    if (_midi == nullptr) {
        return {};
    }
    for (const auto& [key, target] : _midi->get_control_map()) {
        _midi->unbind(target);
    }
    return "All MIDI controllers forgotten";
}

void EditorChannelService::set_nrpn_compatibility(bool on) {
    if (_midi != nullptr) {
        _midi->set_nrpn_compatibility(on);
    }
}

void EditorChannelService::set_autobind_mode(bool on) {
    if (_midi != nullptr) {
        _midi->set_autobind_mode(on);
    }
}

std::string EditorChannelService::save_configuration() {
    SettingMgr* mgr = settings();
    const std::string path = mgr != nullptr ? mgr->get_default_file() : std::string();
    // A missing manager also ends here as an empty path, so mgr is not null past this check.
    if (path.empty()) {
        return "Cannot save the configuration: no preference folder is known";
    }
    const std::int32_t status = mgr->save_file(path);
    // The path is recorded only once the save has returned 0; a failed save skips this branch and
    // gets its text from describe_status.
    if (status == 0 && mgr->use_autoload().record_latest_file(path) != 0) {
        return "Saved " + path + ", but new instances will not load it";
    }
    return mgr->describe_status(status, path, true);
}

std::string EditorChannelService::load_configuration(const std::string& path) {
    SettingMgr* mgr = settings();
    if (mgr == nullptr || _midi == nullptr || path.empty()) {
        return {};
    }
    // A file may choose other ports.
    const std::int32_t status = _midi->change_ports([&] { return mgr->load_file(path); });
    // A failed load is not recorded as the latest file.
    if (status == 0) {
        mgr->use_autoload().record_latest_file(path);
    }
    return mgr->describe_status(status, path, false);
}

std::string EditorChannelService::select_port(bool input, int index) {
    MidiDevSelectorInterface* selector = _midi != nullptr ? _midi->use_selector() : nullptr;
    if (selector == nullptr) {
        return {};
    }
    // A result of 0 gives an empty text. With input true and a result of -3, the text is "Cannot
    // open the MIDI input port (-3)".
    const int result = _midi->change_ports(
        [&] { return input ? selector->select_input(index) : selector->select_output(index); });
    if (result == 0) {
        return {};
    }
    return std::string("Cannot open the MIDI ") + (input ? "input" : "output") + " port (" +
           std::to_string(result) + ")";
}

// Without a manager only available is written; the other fields keep what they held.
void EditorChannelService::read_learn_state(EditorChannelState& state) const {
    state.available = _midi != nullptr;
    if (_midi == nullptr) {
        return;
    }
    state.learn_target = _midi->get_learn_target();
    const MidiMgr::LearnedBinding learned = _midi->get_last_learned();
    state.last_learned = {learned.target, learned.key};
}

void EditorChannelService::read_state(EditorChannelState& state) const {
    read_learn_state(state);
    if (_midi == nullptr) {
        return;
    }
    // One entry per parameter: with 3 parameters the indices 0 to 2 are all overwritten below, so
    // no old key survives.
    state.keys.resize(static_cast<std::size_t>(_dsp.get_nbr_param()));
    for (std::size_t i = 0; i < state.keys.size(); ++i) {
        state.keys[i] = _midi->find_key(static_cast<std::int32_t>(i));
    }
    state.nrpn_compatibility = _midi->use_options().nrpn_compatibility.load() != 0;
    state.autobind_mode = _midi->use_options().autobind_mode.load() != 0;
    const MidiDevSelectorInterface* selector = _midi->use_selector();
    state.has_ports = selector != nullptr;
    if (selector != nullptr) {
        read_ports(selector->use_inputs(), selector->get_current_in(), state.inputs);
        read_ports(selector->use_outputs(), selector->get_current_out(), state.outputs);
    }
    state.latest_config_file.clear();
    if (SettingMgr* mgr = settings()) {
        // Both a nonzero result and an empty name lead to the default file.
        if (mgr->use_autoload().get_latest_file(state.latest_config_file) ||
            state.latest_config_file.empty()) {
            state.latest_config_file = mgr->get_default_file();
        }
    }
}

} // namespace plugkit
