/*
 * Turns the editor's commands into patch messages, and the plug-in's reports into the snapshot and
 * status texts the editor reads. A command is forged and handed to _send; apart from the learn
 * target, it leaves _state alone, so a change shows only once a report brings it back through
 * read_report and take_value. Status texts wait in a queue until take_status removes them, and
 * load_configuration can add one of its own.
 */
#include "plugkit/lv2/Lv2UiChannel.h"

#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2ChannelCodec.h"

#include <algorithm>

namespace plugkit {

namespace reader = lv2_atom_reader;
namespace codec = lv2_channel_codec;
using Key = Lv2ChannelKey;

namespace {

// Commands are patch:Set of a writable property.
constexpr auto set = Lv2PatchForge::Kind::set;

} // namespace

// urids is kept by reference and must outlive the channel. A negative count is taken as 0, and -1
// marks a parameter for which no key has been reported.
Lv2UiChannel::Lv2UiChannel(const LV2_URID_Map& map, const Lv2Urids& urids, int nbr_params,
                           Send send)
    : _urids(urids), _nbr_params(static_cast<std::size_t>(std::max(nbr_params, 0))),
      _send(std::move(send)), _forge(map, urids) {
    _state.keys.assign(_nbr_params, -1);
}

// ---------------------------------------------------------------- commands

void Lv2UiChannel::send_int(Key key, std::int32_t value) {
    _send(_forge.make_int(set, _urids.get(key), value));
}

void Lv2UiChannel::send_bool(Key key, bool value) {
    _send(_forge.make_bool(set, _urids.get(key), value));
}

void Lv2UiChannel::start_learning(std::int32_t index) {
    _state.learn_target = index; // shown at once; the plug-in confirms it
    send_int(Key::learn_target, index);
}

void Lv2UiChannel::cancel_learning() {
    _state.learn_target = -1;
    send_int(Key::learn_target, -1);
}

void Lv2UiChannel::forget(std::int32_t index) {
    send_int(Key::forget, index);
}

void Lv2UiChannel::forget_all() {
    // The keys in _state stay as they are until a bound_keys report replaces them.
    send_bool(Key::forget_all, true);
}

void Lv2UiChannel::set_nrpn_compatibility(bool on) {
    send_bool(Key::nrpn_compatibility, on);
}

void Lv2UiChannel::set_autobind_mode(bool on) {
    send_bool(Key::autobind_mode, on);
}

void Lv2UiChannel::save_configuration() {
    send_bool(Key::save_configuration, true);
}

void Lv2UiChannel::load_configuration(const std::string& path) {
    const LV2_Atom* message =
        _forge.make_text(set, _urids.get(Key::config_file), _urids.atom_path, path);
    // Null stands for a path too long to forge; nothing is sent, and the editor learns of it
    // through the status queue.
    if (message == nullptr) {
        add_status("Cannot load " + path + ": the path is too long");
        return;
    }
    _send(*message);
}

void Lv2UiChannel::select_input_port(int index) {
    send_int(Key::midi_input, index);
}

void Lv2UiChannel::select_output_port(int index) {
    send_int(Key::midi_output, index);
}

void Lv2UiChannel::refresh() {
    _send(_forge.make_get());
}

// text is written only when true is returned, so a caller can loop until false to drain the queue.
bool Lv2UiChannel::take_status(std::string& text) {
    if (_status.empty()) {
        return false;
    }
    text = std::move(_status.front());
    _status.pop_front();
    return true;
}

void Lv2UiChannel::add_status(std::string text) {
    // Texts are added one at a time, so testing for equality is enough to hold the queue at 32;
    // the 33rd pushes out the oldest.
    if (_status.size() == max_waiting_status) {
        _status.pop_front();
    }
    _status.push_back(std::move(text));
}

// ---------------------------------------------------------------- reports

// A patch:Put whose body holds one channel property.
bool Lv2UiChannel::read_report(const LV2_Atom_Object& object) {
    if (object.body.otype != _urids.patch_put) {
        return false;
    }
    const LV2_Atom* body = reader::find_property(object, _urids.patch_body);
    const LV2_Atom_Object* values =
        body != nullptr ? reader::as_object(*body, _urids.atom_object, _urids.atom_blank) : nullptr;
    if (values == nullptr) {
        return false;
    }
    bool taken = false;
    for (const LV2_URID property : _urids.channel) {
        if (const LV2_Atom* value = reader::find_property(*values, property)) {
            take_value(property, *value);
            // A known property counts as taken even if take_value then ignores its value, so true
            // does not mean that the snapshot changed.
            taken = true;
        }
    }
    return taken;
}

// A value of the wrong type is ignored.
void Lv2UiChannel::take_value(LV2_URID property, const LV2_Atom& value) {
    std::int32_t number = 0;
    std::int32_t flag = 0;
    std::int64_t packed = 0;
    std::string_view text;
    // Each read succeeds for its own atom type alone, so a value of another type fails its
    // branch's test and falls through with no effect.
    const bool is_int = reader::read(&value, _urids.atom_int, number);
    const bool is_bool = reader::read(&value, _urids.atom_bool, flag);
    const bool is_string = reader::read_text(&value, _urids.atom_string, text);
    if (property == _urids.get(Key::midi_control) && is_bool) {
        _state.available = flag != 0;
    } else if (property == _urids.get(Key::learn_target) && is_int) {
        _state.learn_target = number;
    } else if (property == _urids.get(Key::learned) &&
               reader::read(&value, _urids.atom_long, packed)) {
        _state.last_learned = codec::unpack_learned(packed);
    } else if (property == _urids.get(Key::bound_keys) && is_string) {
        _state.keys = codec::split_keys(text, _nbr_params);
        // Keeps one key per parameter whatever the text holds: if 3 keys come for 5 parameters,
        // the last two are -1.
        _state.keys.resize(_nbr_params, -1);
    } else if (property == _urids.get(Key::nrpn_compatibility) && is_bool) {
        _state.nrpn_compatibility = flag != 0;
    } else if (property == _urids.get(Key::autobind_mode) && is_bool) {
        _state.autobind_mode = flag != 0;
    } else if (property == _urids.get(Key::midi_inputs) && is_string) {
        _state.has_ports = true;
        _state.inputs.names = codec::split_names(text);
    } else if (property == _urids.get(Key::midi_outputs) && is_string) {
        _state.has_ports = true;
        _state.outputs.names = codec::split_names(text);
    } else if (property == _urids.get(Key::midi_input) && is_int) {
        // The selection and the names are separate properties, so current can for a while refer to
        // a list that has not arrived.
        _state.inputs.current = number;
    } else if (property == _urids.get(Key::midi_output) && is_int) {
        _state.outputs.current = number;
    } else if (property == _urids.get(Key::config_file) &&
               reader::read_text(&value, _urids.atom_path, text)) {
        _state.latest_config_file = text;
    } else if (property == _urids.get(Key::status) && is_string) {
        // The queue outlives the message, so the text is copied out of the view.
        add_status(std::string(text));
    }
}

} // namespace plugkit
