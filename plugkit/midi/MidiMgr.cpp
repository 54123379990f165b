#include "plugkit/midi/MidiMgr.h"

#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PluginCmdInterface.h"
#include "plugkit/midi/ControlMapText.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiDevSelectorInterface.h"
#include "plugkit/midi/MidiInInterface.h"
#include "plugkit/midi/MidiMessage.h"
#include "plugkit/midi/MidiOutInterface.h"
#include "sys/PersistentKeyList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace plugkit {

namespace {

constexpr double k_value_to_norm = 1.0 / 16383.0;
constexpr int k_max_7bit = 127;
constexpr int k_param_name_len = 128;

constexpr const char* k_block_midi = "midi";
constexpr const char* k_block_control_map = "control_map";

std::string control_map_comment() {
    using namespace control_map_text;
    return std::string("Bind param with ") + k_cc_prefix + ", " + k_rpn_prefix + " or " +
           k_nrpn_prefix + " as prefix + CC/(N)RPN #.";
}

// normalized (clamped, NaN as 0) × 16383 to the nearest integer, halves going up.
int to_14bit(float normalized) {
    const double n = std::isnan(normalized) ? 0.0 : std::clamp<double>(normalized, 0.0, 1.0);
    const double x = n * midi_key::k_max_value;
    return static_cast<int>(std::lround(2.0 * x + 0.5)) >> 1;
}

} // namespace

void MidiMgr::setup(MidiReceiverInterface* in_receiver, DspInterface* dsp,
                    MidiDevSelectorInterface* selector, PluginCmdInterface* cmd) {
    _in_receiver = in_receiver;
    _dsp = dsp;
    _selector = selector;
    _cmd = cmd;
    if (_selector != nullptr) {
        _selector->set_midi_mgr(this);
    }
}

void MidiMgr::load_options(const ProductIdentity& identity) {
    _options.reg_path = identity.get_preference_path();
    read_option(_options.reg_path, k_opt_nrpn_compat, _options.nrpn_compatibility);
    read_option(identity.maker, k_opt_autobind, _options.autobind_mode);
    _options.loaded = true;
}

// Takes "0" or "1"; anything else (or nothing) is replaced by the current flag. A failed
// write leaves the flag as it is.
void MidiMgr::read_option(const std::string& path, const char* name, std::int32_t& flag) {
    sys::PersistentKeyList keys(path, true);
    std::string text;
    if (keys.read_value(name, text) == 0 && (text == "0" || text == "1")) {
        flag = (text == "1") ? 1 : 0;
        return;
    }
    keys.write_value(name, std::to_string(flag));
}

int MidiMgr::get_nbr_param() const {
    return _dsp == nullptr ? 0 : _dsp->get_nbr_param();
}

void MidiMgr::reset_control_map() {
    _control_map.clear();
    const int nbr_param = get_nbr_param();
    for (int i = 0; i < nbr_param; ++i) {
        _control_map[midi_key::make(midi_key::k_kind_nrpn, i)] = i;
    }
}

int MidiMgr::bind(int target, int kind, int number) {
    const bool number_ok =
        !midi_key::has_number(kind) || (number >= 0 && number <= midi_key::k_max_number);
    if (target < 0 || kind < 0 || kind > midi_key::k_max_controller || !number_ok) {
        return -1;
    }
    unbind(target);
    _control_map[midi_key::make(kind, number)] = target;
    return 0;
}

int MidiMgr::unbind(int target) {
    std::erase_if(_control_map, [target](const auto& entry) { return entry.second == target; });
    return 0;
}

void MidiMgr::lookup(std::int32_t key, int value, int& target, float& normalized) const {
    const auto it = _control_map.find(key);
    if (it == _control_map.end()) {
        target = -1;
        normalized = -1.0f;
        return;
    }
    target = it->second;
    normalized = static_cast<float>(value * k_value_to_norm);
}

int MidiMgr::apply_controller_event(std::int32_t key, int value) {
    if (_dsp == nullptr) {
        return -1;
    }
    int target = -1;
    float normalized = 0.0f;
    lookup(key, std::clamp(value, 0, midi_key::k_max_value), target, normalized);
    if (target < 0) {
        return -1;
    }
    if (target < get_nbr_param()) {
        if (_cmd == nullptr) {
            return -1;
        }
        return _cmd->set_param(target, normalized, priority::midi) ? 1 : 0;
    }
    _dsp->set_extra_param(target, normalized);
    return 0;
}

int MidiMgr::send_param(int channel, int target, float normalized) {
    const auto it = std::find_if(_control_map.begin(), _control_map.end(),
                                 [target](const auto& entry) { return entry.second == target; });
    if (it == _control_map.end()) {
        return -2;
    }
    const int v = to_14bit(normalized);
    const int kind = midi_key::get_kind(it->first);
    const int number = midi_key::get_number(it->first);
    int result = 0;
    if (kind == midi_key::k_kind_nrpn) {
        result = nrpn_change(channel, number, v);
    } else if (kind == midi_key::k_kind_rpn) {
        result = rpn_change(channel, number, v);
    } else if (kind >= midi_msg::k_cc_lsb_offset) {
        result = channel_message(channel, midi_msg::type_control_change, kind,
                                 std::min(k_max_7bit, (v + 64) >> 7));
    } else {
        if (channel_message(channel, midi_msg::type_control_change, kind, v >> 7) == 0) {
            return -1;
        }
        result = channel_message(channel, midi_msg::type_control_change,
                                 kind + midi_msg::k_cc_lsb_offset, v & k_max_7bit);
    }
    return result != 0 ? 0 : -1;
}

int MidiMgr::start() {
    const int result = _selector == nullptr ? -1 : _selector->scan();
    _started = result == 0;
    return result;
}

void MidiMgr::stop() {
    _started = false;
    _options.loaded = false;
}

void MidiMgr::begin_block() {
    if (_input_port != nullptr) {
        _input_port->begin_block();
    }
    if (_output_port != nullptr) {
        _output_port->begin_block();
    }
}

void MidiMgr::end_block() {
    if (_input_port != nullptr) {
        _input_port->end_block();
    }
    if (_output_port != nullptr) {
        _output_port->end_block();
    }
}

int MidiMgr::save_settings(basic::ConfKeyMulti& parent) {
    basic::ConfKeyMulti midi(k_block_midi);
    basic::ConfKeyMulti control_map(k_block_control_map);
    control_map.set_comment(control_map_comment());

    std::vector<std::tuple<std::int32_t, int, int>> entries;
    entries.reserve(_control_map.size());
    for (const auto& [key, target] : _control_map) {
        entries.emplace_back(target, midi_key::get_kind(key), midi_key::get_number(key));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });

    const int nbr_param = get_nbr_param();
    for (const auto& [target, kind, number] : entries) {
        basic::ConfKeyData data(control_map_text::format_name(target),
                                control_map_text::format_text(kind, number));
        if (target < nbr_param) {
            std::array<char, k_param_name_len> name{};
            _dsp->use_param(target)->get_name(name.data(), k_param_name_len);
            data.set_comment(name.data());
        }
        control_map.add_key(data);
    }
    midi.add_key(control_map);

    const int result = _selector == nullptr ? 0 : _selector->save_settings(midi);
    if (result == 0) {
        parent.add_key(midi);
    }
    return result;
}

int MidiMgr::load_settings(const basic::ConfKeyMulti& parent) {
    const int midi_index = parent.find_multi(k_block_midi);
    if (midi_index < 0) {
        return 0;
    }
    const auto& midi = static_cast<const basic::ConfKeyMulti&>(parent.use_key(midi_index));
    const int map_index = midi.find_multi(k_block_control_map);
    if (map_index >= 0) {
        load_control_map(static_cast<const basic::ConfKeyMulti&>(midi.use_key(map_index)));
    }
    return _selector == nullptr ? 0 : _selector->load_settings(midi);
}

// Bindings read from a file add to and replace those of the map; they never empty it.
void MidiMgr::load_control_map(const basic::ConfKeyMulti& control_map) {
    for (int i = 0; i < control_map.get_nbr_keys(); ++i) {
        const auto* data = dynamic_cast<const basic::ConfKeyData*>(&control_map.use_key(i));
        if (data == nullptr) {
            continue;
        }
        const auto* text = dynamic_cast<const basic::ConfKeyContentString*>(&data->use_content());
        if (text == nullptr) {
            continue;
        }
        const auto binding = control_map_text::parse(data->get_name(), text->get_text());
        if (binding) {
            bind(binding->target, binding->kind, binding->number);
        }
    }
}

void MidiMgr::set_frame_offset(int frame) {
    if (_output_port != nullptr) {
        _output_port->set_frame_offset(frame);
    }
}

int MidiMgr::note_on(int channel, int note, float pitch, int zero, float velocity, int one) {
    return _output_port == nullptr
               ? 0
               : _output_port->note_on(channel, note, pitch, zero, velocity, one);
}

int MidiMgr::note_off(int channel, int note, float velocity) {
    return _output_port == nullptr ? 0 : _output_port->note_off(channel, note, velocity);
}

int MidiMgr::poly_pressure(int channel, int note, float pressure) {
    return _output_port == nullptr ? 0 : _output_port->poly_pressure(channel, note, pressure);
}

int MidiMgr::pitch_bend(int channel, float semitones) {
    return _output_port == nullptr ? 0 : _output_port->pitch_bend(channel, semitones);
}

int MidiMgr::program_change(int channel, int program) {
    return _output_port == nullptr ? 0 : _output_port->program_change(channel, program);
}

int MidiMgr::rpn_change(int channel, int number, int value) {
    return _output_port == nullptr ? 0 : _output_port->rpn_change(channel, number, value);
}

int MidiMgr::nrpn_change(int channel, int number, int value) {
    return _output_port == nullptr ? 0 : _output_port->nrpn_change(channel, number, value);
}

int MidiMgr::control_change(int channel, int controller, int value) {
    return _output_port == nullptr ? 0 : _output_port->control_change(channel, controller, value);
}

int MidiMgr::channel_message(int channel, int type, int data1, int data2) {
    return _output_port == nullptr ? 0 : _output_port->channel_message(channel, type, data1, data2);
}

int MidiMgr::single_byte_message(int status) {
    return _output_port == nullptr ? 0 : _output_port->single_byte_message(status);
}

int MidiMgr::three_byte_message(int status, int data1, int data2) {
    return _output_port == nullptr ? 0 : _output_port->three_byte_message(status, data1, data2);
}

int MidiMgr::two_word_message(std::uint32_t word1, std::uint32_t word2) {
    return _output_port == nullptr ? 0 : _output_port->two_word_message(word1, word2);
}

int MidiMgr::no_argument_message() {
    return _output_port == nullptr ? 0 : _output_port->no_argument_message();
}

} // namespace plugkit
