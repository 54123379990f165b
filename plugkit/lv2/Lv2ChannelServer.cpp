/*
 * Carries an editor's patch messages from the audio thread to the worker and brings back what
 * changed. On the audio thread, messages are filtered and scheduled, a moved learn state triggers
 * a report request, and waiting replies are drained into the notify sequence. On the worker, a
 * patch:Set is applied or a patch:Get forgets what was told, and a report then compares the
 * channel's state with the copy in _told. The _seen fields belong to the audio side, _told and its
 * flags to the worker side. The worker must be set before any request is worked on, because send
 * uses it without a check.
 */
#include "plugkit/lv2/Lv2ChannelServer.h"

#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2ChannelCodec.h"
#include "plugkit/lv2/Lv2EventWriter.h"
#include "plugkit/midi/MidiMgr.h"

#include <algorithm>
#include <string>

namespace plugkit {

namespace reader = lv2_atom_reader;
namespace codec = lv2_channel_codec;
using Key = Lv2ChannelKey;

namespace {

// Reports are patch:Put (see Lv2ChannelProperties.h).
constexpr auto put = Lv2PatchForge::Kind::put;

// Joins target and key in one 64-bit number, so that watch_learning can remember and compare the
// pair as a single value.
std::int64_t pack(const MidiMgr::LearnedBinding& learned) {
    return codec::pack_learned({learned.target, learned.key});
}

} // namespace

// The seen values start from the manager's present state, so the first watch_learning asks for a
// report only if learning has moved since construction.
Lv2ChannelServer::Lv2ChannelServer(const LV2_URID_Map& map, const Lv2Urids& urids,
                                   std::unique_ptr<EditorChannelInterface> channel,
                                   const MidiMgr& midi_mgr)
    : _urids(urids), _channel(std::move(channel)), _midi_mgr(midi_mgr),
      _seen_target(midi_mgr.get_learn_target()), _seen_learned(pack(midi_mgr.get_last_learned())),
      _forge(map, urids) {
    // A bare atom:Int of 0 asks the worker for a report only.
    _report_request.atom = {sizeof(std::int32_t), _urids.atom_int};
    // Lv2Plugin::work takes an atom:Int of 1 as its jobs request. A 0 falls through to work here,
    // where it is no object and leads straight to report.
    _report_request.body = 0;
}

// ---------------------------------------------------------------- audio thread

bool Lv2ChannelServer::is_writable(LV2_URID property) const {
    // One index serves both tables: _urids.channel[i] must be the URID of
    // lv2_channel_properties[i], so their order has to stay the same.
    for (std::size_t i = 0; i < lv2_channel_properties.size(); ++i) {
        if (lv2_channel_properties[i].writable && _urids.channel[i] == property) {
            return true;
        }
    }
    return false;
}

bool Lv2ChannelServer::take_message(const LV2_Atom_Object& object) {
    if (_worker == nullptr) {
        return false;
    }
    // Only the property is checked here. The value's presence and type are left to the worker, in
    // work and apply.
    if (object.body.otype == _urids.patch_set) {
        LV2_URID property = 0;
        if (!reader::read(reader::find_property(object, _urids.patch_property), _urids.atom_urid,
                          property) ||
            !is_writable(property)) {
            return false;
        }
    } else if (object.body.otype != _urids.patch_get) {
        return false;
    }
    _worker->schedule(object.atom);
    return true;
}

void Lv2ChannelServer::watch_learning() {
    if (_worker == nullptr) {
        return;
    }
    const std::int32_t target = _midi_mgr.get_learn_target();
    const std::int64_t learned = pack(_midi_mgr.get_last_learned());
    if (target == _seen_target && learned == _seen_learned) {
        return;
    }
    // The seen values move on only once the request is queued. When schedule refuses, the
    // difference remains and the next block asks again.
    if (_worker->schedule(_report_request.atom)) {
        _seen_target = target;
        _seen_learned = learned;
    }
}

void Lv2ChannelServer::write_responses(Lv2EventWriter& writer) {
    if (_worker == nullptr) {
        return;
    }
    // A reply is popped only after the writer took it whole, so a full buffer neither loses one
    // nor changes their order. Frame 0 matches the other events that run puts in the sequence, so
    // time stamps never go backwards.
    while (const LV2_Atom* message = _worker->front_response()) {
        if (!writer.append(0, *message)) {
            return; // the rest waits for the next block
        }
        _worker->pop_response();
    }
}

// ---------------------------------------------------------------- worker

void Lv2ChannelServer::work(const LV2_Atom& request) {
    if (const LV2_Atom_Object* object =
            reader::as_object(request, _urids.atom_object, _urids.atom_blank)) {
        if (object->body.otype == _urids.patch_get) {
            // With this cleared, report_state treats each field as changed and sends the whole
            // snapshot.
            _told_all = false;
        } else if (object->body.otype == _urids.patch_set) {
            LV2_URID property = 0;
            const LV2_Atom* value = reader::find_property(*object, _urids.patch_value);
            if (reader::read(reader::find_property(*object, _urids.patch_property),
                             _urids.atom_urid, property) &&
                value != nullptr) {
                apply(property, *value);
            }
        }
    }
    // Reached for a malformed patch:Set too, and for the bare atom:Int, which has nothing to
    // apply.
    report();
}

// Each branch tests the property together with the value type it needs, so a value of the wrong
// type matches no branch and changes nothing. Commands such as forget_all act on true only, while
// the two mode switches take true and false alike.
void Lv2ChannelServer::apply(LV2_URID property, const LV2_Atom& value) {
    EditorChannelInterface& channel = *_channel;
    std::int32_t number = 0;
    std::int32_t flag = 0;
    const bool is_int = reader::read(&value, _urids.atom_int, number);
    const bool is_bool = reader::read(&value, _urids.atom_bool, flag);
    std::string_view path;
    if (property == _urids.get(Key::learn_target) && is_int) {
        // The sign chooses the action: 5 starts learning for target 5, -1 cancels.
        if (number >= 0) {
            channel.start_learning(number);
        } else {
            channel.cancel_learning();
        }
    } else if (property == _urids.get(Key::forget) && is_int && number >= 0) {
        channel.forget(number);
    } else if (property == _urids.get(Key::forget_all) && is_bool && flag != 0) {
        channel.forget_all();
    } else if (property == _urids.get(Key::nrpn_compatibility) && is_bool) {
        channel.set_nrpn_compatibility(flag != 0);
    } else if (property == _urids.get(Key::autobind_mode) && is_bool) {
        channel.set_autobind_mode(flag != 0);
    } else if (property == _urids.get(Key::save_configuration) && is_bool && flag != 0) {
        channel.save_configuration();
    } else if (property == _urids.get(Key::config_file) &&
               reader::read_text(&value, _urids.atom_path, path) && !path.empty()) {
        channel.load_configuration(std::string(path));
    } else if (property == _urids.get(Key::midi_input) && is_int) {
        // Any negative number becomes -1, so -7 selects -1 while 3 stays 3.
        channel.select_input_port(std::max(number, -1));
    } else if (property == _urids.get(Key::midi_output) && is_int) {
        channel.select_output_port(std::max(number, -1));
    }
}

void Lv2ChannelServer::report() {
    // Both calls come before use_state, so that the comparison sees the state they leave behind.
    _channel->poll();
    _channel->refresh();
    report_state(_channel->use_state());
    std::string text;
    while (_channel->take_status(text)) {
        send(_forge.make_text(put, _urids.get(Key::status), _urids.atom_string, text));
    }
}

// Each field the UI does not know yet, as one patch:Put; the lists before the choices in them.
void Lv2ChannelServer::report_state(const EditorChannelState& state) {
    // True before the first report, after a patch:Get and after a dropped message; otherwise only
    // fields that differ from _told are sent.
    const bool all = !_told_all;
    const auto changed = [all](const auto& now, const auto& told) { return all || now != told; };
    if (changed(state.available, _told.available)) {
        send(&_forge.make_bool(put, _urids.get(Key::midi_control), state.available));
    }
    if (changed(state.learn_target, _told.learn_target)) {
        send(&_forge.make_int(put, _urids.get(Key::learn_target), state.learn_target));
    }
    if (changed(state.last_learned, _told.last_learned)) {
        send(&_forge.make_long(put, _urids.get(Key::learned),
                               codec::pack_learned(state.last_learned)));
    }
    if (changed(state.keys, _told.keys)) {
        send(_forge.make_text(put, _urids.get(Key::bound_keys), _urids.atom_string,
                              codec::join_keys(state.keys)));
    }
    if (changed(state.nrpn_compatibility, _told.nrpn_compatibility)) {
        send(&_forge.make_bool(put, _urids.get(Key::nrpn_compatibility), state.nrpn_compatibility));
    }
    if (changed(state.autobind_mode, _told.autobind_mode)) {
        send(&_forge.make_bool(put, _urids.get(Key::autobind_mode), state.autobind_mode));
    }
    // Without ports the four port fields are left out, even from a full report.
    if (state.has_ports) {
        if (changed(state.inputs.names, _told.inputs.names)) {
            send(_forge.make_text(put, _urids.get(Key::midi_inputs), _urids.atom_string,
                                  codec::join_names(state.inputs.names)));
        }
        if (changed(state.outputs.names, _told.outputs.names)) {
            send(_forge.make_text(put, _urids.get(Key::midi_outputs), _urids.atom_string,
                                  codec::join_names(state.outputs.names)));
        }
        if (changed(state.inputs.current, _told.inputs.current)) {
            send(&_forge.make_int(put, _urids.get(Key::midi_input), state.inputs.current));
        }
        if (changed(state.outputs.current, _told.outputs.current)) {
            send(&_forge.make_int(put, _urids.get(Key::midi_output), state.outputs.current));
        }
    }
    if (changed(state.latest_config_file, _told.latest_config_file)) {
        send(_forge.make_text(put, _urids.get(Key::config_file), _urids.atom_path,
                              state.latest_config_file));
    }
    // The whole snapshot is kept, including a field whose message was dropped. That is why a drop
    // makes the next report a full one: comparing with _told could no longer find the lost field.
    _told = state;
    // A message dropped on the way (no room for too long) is sent again with the rest.
    _told_all = !_dropped;
    _dropped = false;
}

// A null message is a text longer than the forge's max_text. It is passed over without marking a
// drop, since building it again would fail the same way.
void Lv2ChannelServer::send(const LV2_Atom* message) {
    if (message != nullptr && !_worker->respond(*message)) {
        _dropped = true;
    }
}

} // namespace plugkit
