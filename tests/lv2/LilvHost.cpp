/*
 * Drives one plug-in through lilv as a host would. LilvHost loads the bundle and numbers the URIs;
 * Lv2Instance wires the ports to buffers it owns, and each run turns the queued events into an
 * atom sequence, processes one block and copies the plug-in's events out. Events therefore have to
 * be added before the run they belong to, and the output events are those of the last block only.
 * Saving and restoring pass a StoredChunk through the two state callbacks. The host must outlive
 * its instances, which keep a reference to it and use its plug-in and URID map.
 */
#include "tests/lv2/LilvHost.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

namespace lv2test {

namespace {

constexpr const char* plugin_uri = "urn:quarnix:felinade";
// Ports 0 to 3 are left in, right in, left out and right out, as run connects them. Everything
// from port 4 on gets a slot in the controls.
constexpr int audio_ports = 4;
constexpr const char* dsp_binary = "felinade_dsp.so";

// The handle for both directions: store fills bytes, while retrieve answers from offered, key and
// offered_type. offered is borrowed and has to stay alive until the restore call returns.
struct StoredChunk {
    std::vector<std::uint8_t> bytes;
    const std::vector<std::uint8_t>* offered = nullptr;
    LV2_URID key = 0;
    LV2_URID offered_type = 0;
};

// Copies the value, since the plug-in's pointer is good only during the call. The key is not
// looked at, so with several properties the last one stored would remain.
LV2_State_Status store(LV2_State_Handle handle, std::uint32_t /*key*/, const void* value,
                       std::size_t size, std::uint32_t /*type*/, std::uint32_t /*flags*/) {
    auto* chunk = static_cast<StoredChunk*>(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    chunk->bytes.assign(bytes, bytes + size);
    return LV2_STATE_SUCCESS;
}

const void* retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size,
                     std::uint32_t* type, std::uint32_t* flags) {
    const auto* chunk = static_cast<const StoredChunk*>(handle);
    // Null is how a host says that a property is absent. A type of 0 plays a state without the
    // chunk, and a key other than the chunk's is absent too.
    if (chunk->offered_type == 0 || key != chunk->key) {
        return nullptr;
    }
    *size = chunk->offered->size();
    *type = chunk->offered_type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return chunk->offered->data();
}

} // namespace

// ---------------------------------------------------------------- host

LilvHost::LilvHost(const std::string& bundle_dir) : _world(lilv_world_new()) {
    // Kept loaded for the process's life, as hosts do: lilv would otherwise unload and load
    // the binary again for every instance.
    _binary = dlopen((bundle_dir + "/" + dsp_binary).c_str(), RTLD_NOW);
    // lilv expects a bundle's URI to end with a slash.
    LilvNode* bundle = lilv_new_file_uri(_world, nullptr, (bundle_dir + "/").c_str());
    lilv_world_load_specifications(_world);
    // Loads this one bundle and not all installed ones, so that a copy of the plug-in elsewhere on
    // the machine cannot take the place of the one under test.
    lilv_world_load_bundle(_world, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(_world, plugin_uri);
    // The plug-in belongs to the world and is never freed by itself; only the node used for the
    // lookup is.
    _plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(_world), uri);
    lilv_node_free(uri);
    if (_plugin == nullptr) {
        // The destructor does not run for a constructor that throws, so the world is freed here.
        lilv_world_free(_world);
        throw std::runtime_error("the bundle does not describe " + std::string(plugin_uri));
    }
}

LilvHost::~LilvHost() {
    lilv_world_free(_world);
}

LV2_URID LilvHost::map_uri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& host = *static_cast<LilvHost*>(handle);
    // An id is the URI's place in _uris plus one, because 0 is no valid URID: the third new URI is
    // put at index 2 and gets 3. For a known URI emplace changes nothing and the id given first is
    // returned, so ids stay stable.
    const auto [it, added] = host._ids.emplace(uri, static_cast<LV2_URID>(host._uris.size() + 1));
    if (added) {
        host._uris.emplace_back(uri);
    }
    return it->second;
}

const char* LilvHost::unmap_urid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    const auto& host = *static_cast<LilvHost*>(handle);
    return urid >= 1 && urid <= host._uris.size() ? host._uris[urid - 1].c_str() : nullptr;
}

std::uint32_t LilvHost::get_port_index(const std::string& symbol) const {
    LilvNode* node = lilv_new_string(_world, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(_plugin, node);
    // Freed before the test for null, so that the exception does not leak it.
    lilv_node_free(node);
    if (port == nullptr) {
        throw std::runtime_error("no port " + symbol);
    }
    return lilv_port_get_index(_plugin, port);
}

// ---------------------------------------------------------------- instance

Lv2Instance::Lv2Instance(LilvHost& host, double rate, const LV2_Feature* const* features)
    : _host(host), _atom_in(atom_capacity), _atom_out(atom_capacity),
      _chunk_type(host.map(LV2_ATOM__Chunk)), _sequence_type(host.map(LV2_ATOM__Sequence)),
      _midi_type(host.map(LV2_MIDI__MidiEvent)) {
    lv2_atom_forge_init(&_forge, host.use_map());
    _instance = lilv_plugin_instantiate(host.use_plugin(), rate,
                                        features != nullptr ? features : host.get_features());
    // A refused instantiation is no exception: the object stays without ports, is_valid tells the
    // caller, and the destructor has nothing to release.
    if (_instance == nullptr) {
        return;
    }
    const std::uint32_t nbr_ports = lilv_plugin_get_num_ports(host.use_plugin());
    // Sized once, before any port is connected. The plug-in keeps pointers to the elements, so a
    // later resize would leave it with dangling ones.
    _controls.assign(nbr_ports, 0.0f);
    std::vector<float> defaults(nbr_ports);
    lilv_plugin_get_port_ranges_float(host.use_plugin(), nullptr, nullptr, defaults.data());
    _first_control = audio_ports;
    for (std::uint32_t i = 0; i < nbr_ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(host.use_plugin(), i);
        _ports[lilv_node_as_string(lilv_port_get_symbol(host.use_plugin(), port))] = i;
        if (i >= static_cast<std::uint32_t>(audio_ports)) {
            _controls[i] = defaults[i];
            lilv_instance_connect_port(_instance, i, &_controls[i]);
        }
    }
    // The loop has connected these two ports to float slots like the controls, so they are
    // connected again here, after it. The audio ports wait for run.
    lilv_instance_connect_port(_instance, _ports.at("control"), _atom_in.data());
    lilv_instance_connect_port(_instance, _ports.at("notify"), _atom_out.data());
    lilv_instance_activate(_instance);
}

Lv2Instance::~Lv2Instance() {
    if (_instance != nullptr) {
        lilv_instance_deactivate(_instance);
        lilv_instance_free(_instance);
    }
}

void Lv2Instance::set_control(const std::string& symbol, float value) {
    // The port points at this element, so the plug-in sees the value in its next run. An unknown
    // symbol throws.
    _controls.at(_ports.at(symbol)) = value;
}

float Lv2Instance::get_control(const std::string& symbol) const {
    return _controls.at(_ports.at(symbol));
}

void Lv2Instance::add_midi(std::int64_t frame, std::vector<std::uint8_t> bytes) {
    _pending.push_back({frame, 0, std::move(bytes), 0.0});
}

// Four control changes at one frame: 99 and 98 choose the parameter, then 6 and 38 bring the
// value, high seven bits first. Number 300 splits into 2 and 44, value 1000 into 7 and 104. The
// channel counts from 0 to 15, as it is joined to the status byte directly.
void Lv2Instance::add_nrpn(std::int64_t frame, int channel, int number, int value) {
    const auto status = static_cast<std::uint8_t>(0xB0 | channel);
    const auto bits = [](int v) { return static_cast<std::uint8_t>(v & 0x7F); };
    for (const auto& [controller, data] : {std::pair{99, number >> 7}, std::pair{98, number},
                                           std::pair{6, value >> 7}, std::pair{38, value}}) {
        add_midi(frame, {status, bits(controller), bits(data)});
    }
}

void Lv2Instance::add_tempo(std::int64_t frame, double bpm) {
    _pending.push_back({frame, 1, {}, bpm});
}

void Lv2Instance::add_patch_get(std::int64_t frame) {
    _pending.push_back({frame, 2, {}, 0.0});
}

void Lv2Instance::add_atom(std::int64_t frame, const LV2_Atom& atom) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&atom);
    // Header and body are copied, so the caller's atom may go away before the block runs.
    _pending.push_back({frame, 3, {bytes, bytes + lv2_atom_total_size(&atom)}, 0.0});
}

void Lv2Instance::forge_events() {
    LV2_Atom_Forge& forge = _forge;
    lv2_atom_forge_set_buffer(&forge, _atom_in.data(), _atom_in.size());
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    // Events are written in the order they were added, and an atom sequence has to be sorted by
    // time, so callers add them by rising frame.
    for (const PendingEvent& event : _pending) {
        lv2_atom_forge_frame_time(&forge, event.frame);
        if (event.kind == 0) {
            lv2_atom_forge_atom(&forge, static_cast<std::uint32_t>(event.bytes.size()), _midi_type);
            lv2_atom_forge_write(&forge, event.bytes.data(),
                                 static_cast<std::uint32_t>(event.bytes.size()));
        } else if (event.kind == 3) {
            // These bytes begin with their own atom header, so none is forged, unlike for MIDI.
            // The write also pads to the 8 bytes that atoms are aligned to.
            lv2_atom_forge_write(&forge, event.bytes.data(),
                                 static_cast<std::uint32_t>(event.bytes.size()));
        } else {
            LV2_Atom_Forge_Frame object;
            const char* type = event.kind == 1 ? LV2_TIME__Position : LV2_PATCH__Get;
            lv2_atom_forge_object(&forge, &object, 0, _host.map(type));
            if (event.kind == 1) {
                lv2_atom_forge_key(&forge, _host.map(LV2_TIME__beatsPerMinute));
                lv2_atom_forge_float(&forge, static_cast<float>(event.bpm));
            }
            // Every write adds to the size of all open frames. Without this pop the next event
            // would be counted as part of the object.
            lv2_atom_forge_pop(&forge, &object);
        }
    }
    lv2_atom_forge_pop(&forge, &sequence);
    _pending.clear();
}

void Lv2Instance::run(const float* in_left, const float* in_right, float* out_left,
                      float* out_right, std::uint32_t frames) {
    forge_events();
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(_atom_out.data());
    // Before a run the output atom tells the plug-in how much room its body has, 8192 - 8 = 8184
    // bytes. It has to be set for each block, because the plug-in's last sequence has overwritten
    // it.
    out->atom.size = atom_capacity - sizeof(LV2_Atom);
    out->atom.type = _chunk_type;
    lilv_instance_connect_port(_instance, 0, const_cast<float*>(in_left));
    lilv_instance_connect_port(_instance, 1, const_cast<float*>(in_right));
    lilv_instance_connect_port(_instance, 2, out_left);
    lilv_instance_connect_port(_instance, 3, out_right);
    lilv_instance_run(_instance, frames);
    _out_events.clear();
    // The type is still that of the chunk when the plug-in wrote no sequence. The list is already
    // cleared, so no events of the block before remain.
    if (out->atom.type != _sequence_type) {
        return;
    }
    LV2_ATOM_SEQUENCE_FOREACH(out, event) {
        const auto* body = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
        _out_events.push_back(
            {event->time.frames, event->body.type, {body, body + event->body.size}});
    }
}

std::map<LV2_URID, float> Lv2Instance::get_told_values() const {
    std::map<LV2_URID, float> told;
    for (const OutEvent& event : _out_events) {
        if (event.type != _host.map(LV2_ATOM__Object)) {
            continue;
        }
        // Rebuild the atom header in front of the body to walk the object's properties.
        std::vector<std::uint8_t> atom(sizeof(LV2_Atom) + event.body.size());
        LV2_Atom header{static_cast<std::uint32_t>(event.body.size()), event.type};
        std::memcpy(atom.data(), &header, sizeof(header));
        std::memcpy(atom.data() + sizeof(header), event.body.data(), event.body.size());
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom.data());
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, _host.map(LV2_PATCH__property), &property,
                            _host.map(LV2_PATCH__value), &value, 0);
        // A property that is missing leaves its pointer null, and such an object is passed over,
        // as are values other than floats. When one property is set twice in a block, the later
        // value wins.
        if (object->body.otype == _host.map(LV2_PATCH__Set) && property != nullptr &&
            value != nullptr && value->type == _host.map(LV2_ATOM__Float)) {
            told[reinterpret_cast<const LV2_Atom_URID*>(property)->body] =
                reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        }
    }
    return told;
}

std::vector<std::uint8_t> Lv2Instance::save_chunk() {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(_instance, LV2_STATE__interface));
    StoredChunk chunk;
    // Empty stands for three results: no state interface, a failed save, or a save that stored
    // nothing.
    if (state == nullptr || state->save(lilv_instance_get_handle(_instance), store, &chunk, 0,
                                        nullptr) != LV2_STATE_SUCCESS) {
        return {};
    }
    return chunk.bytes;
}

int Lv2Instance::restore_chunk(const std::vector<std::uint8_t>& bytes, LV2_URID type) {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(_instance, LV2_STATE__interface));
    // bytes stays empty, as nothing is stored in this direction; retrieve hands out the caller's
    // vector under the plug-in's chunk key.
    StoredChunk chunk{{}, &bytes, _host.map(std::string(plugin_uri) + "#chunk"), type};
    return state->restore(lilv_instance_get_handle(_instance), retrieve, &chunk, 0, nullptr);
}

} // namespace lv2test
