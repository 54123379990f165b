#include "plugkit/lv2/Lv2Plugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/midi/MidiMgr.h"
#include "sys/RoundingModeGuard.h"

#include <lv2/atom/util.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plugkit {

namespace {

constexpr float none_yet = std::numeric_limits<float>::quiet_NaN();

} // namespace

// ---------------------------------------------------------------- life

Lv2Plugin::Lv2Plugin(std::unique_ptr<DspInterface> dsp, MidiReceiverInterface* midi_receiver,
                     const BankManager& bank, const LV2_URID_Map* map, std::string plugin_uri,
                     std::string bundle_path, std::unique_ptr<BkgThreadHandlerInterface> worker)
    : _core({std::move(dsp), nullptr, midi_receiver, bank, std::move(worker)}, *this,
            midi_receiver != nullptr ? &_host_midi : nullptr),
      _dsp(_core.use_dsp()), _plugin_uri(std::move(plugin_uri)),
      _bundle_path(std::move(bundle_path)), _nbr_param(_dsp.get_nbr_param()),
      _map(map != nullptr ? *map : _own_map.use_map()) {
    if (MidiMgr* midi = _core.use_midi_mgr()) {
        _host_midi.attach(*midi);
    }
}

Lv2Plugin::~Lv2Plugin() {
    _core.shut_down();
}

void Lv2Plugin::init(double rate) {
    const sys::RoundingModeGuard guard;
    // As the VST 2 module starts: defaults, then program 0, then the host's rate.
    const ProgramSlot program = _core.use_programs().get_copy(0);
    _core.start_up(program, static_cast<float>(rate), [this] { make_ports(); });
}

void Lv2Plugin::make_ports() {
    _port_map = std::make_unique<Lv2PortMap>(_dsp);
    _urids = std::make_unique<Lv2Urids>(_map, _plugin_uri, _port_map->get_symbols());
    _audio_in.assign(_port_map->get_nbr_audio_in(), nullptr);
    _audio_out.assign(_port_map->get_nbr_audio_out(), nullptr);
    _controls.assign(static_cast<std::size_t>(_nbr_param), nullptr);
    _last_port_values.assign(static_cast<std::size_t>(_nbr_param), none_yet);
    _told_values.assign(static_cast<std::size_t>(_nbr_param), none_yet);
    lv2_atom_forge_init(&_forge, const_cast<LV2_URID_Map*>(&_map));
}

void Lv2Plugin::connect_port(std::uint32_t port, void* data) {
    const Lv2PortMap& ports = *_port_map;
    if (port < ports.first_audio_out()) {
        _audio_in[port] = static_cast<float*>(data);
    } else if (port < ports.first_control()) {
        _audio_out[port - ports.first_audio_out()] = static_cast<float*>(data);
    } else if (port < ports.atom_in()) {
        _controls[port - ports.first_control()] = static_cast<const float*>(data);
    } else if (port == ports.atom_in()) {
        _atom_in = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == ports.atom_out()) {
        _atom_out = static_cast<LV2_Atom_Sequence*>(data);
    }
}

void Lv2Plugin::activate() {
    const sys::RoundingModeGuard guard;
    _dsp.reset();
}

// ---------------------------------------------------------------- processing

void Lv2Plugin::run(std::uint32_t frames) {
    const sys::RoundingModeGuard guard;
    begin_output();
    read_controls();
    read_events(frames);
    if (has_audio(frames)) {
        _core.pass_host_tempo();
        _core.begin_block();
        write_midi_echoes();
        _dsp.process_replacing(_audio_out.data(), _audio_in.data(), static_cast<int>(frames),
                               false);
        _core.end_block();
    } else {
        for (float* out : _audio_out) {
            if (out != nullptr) {
                std::fill(out, out + frames, 0.0f);
            }
        }
    }
    write_param_values();
    if (_forging) {
        lv2_atom_forge_pop(&_forge, &_sequence_frame);
        _forging = false;
    }
}

bool Lv2Plugin::has_audio(std::uint32_t frames) const {
    const auto connected = [](const float* c) { return c != nullptr; };
    return frames > 0 && std::all_of(_audio_in.begin(), _audio_in.end(), connected) &&
           std::all_of(_audio_out.begin(), _audio_out.end(), connected);
}

bool Lv2Plugin::is_audio_connected(bool input, int group, int pin) const {
    const int port = _port_map->get_audio_port(input, group, pin);
    if (port < 0) {
        return false;
    }
    const auto index = static_cast<std::size_t>(
        input ? port : port - static_cast<int>(_port_map->first_audio_out()));
    return (input ? _audio_in[index] : _audio_out[index]) != nullptr;
}

void Lv2Plugin::read_controls() {
    for (int i = 0; i < _nbr_param; ++i) {
        const float* port = _controls[static_cast<std::size_t>(i)];
        if (port == nullptr) {
            continue;
        }
        const float value = *port;
        float& last = _last_port_values[static_cast<std::size_t>(i)];
        if (std::isnan(value) || value == last) {
            continue;
        }
        last = value;
        if (_adopt_ports) {
            continue;
        }
        const NormalizedParamInterface& param = *_dsp.use_param(i);
        const float norm = param.conv_nat_to_norm(_port_map->from_port(i, value));
        if (!_core.set_param(i, norm, priority::host)) {
            // The host now shows a value the effect does not use: tell the effect's again.
            _told_values[static_cast<std::size_t>(i)] = none_yet;
        }
    }
    _adopt_ports = false;
}

void Lv2Plugin::read_events(std::uint32_t frames) {
    if (_atom_in == nullptr || _atom_in->atom.type != _urids->atom_sequence) {
        return;
    }
    LV2_ATOM_SEQUENCE_FOREACH(_atom_in, event) {
        const LV2_Atom& body = event->body;
        if (body.type == _urids->midi_event) {
            const auto frame = std::clamp<std::int64_t>(event->time.frames, 0, frames);
            _host_midi.use_input().decode(
                frame, static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&body)), body.size);
        } else if (body.type == _urids->atom_object || body.type == _urids->atom_blank) {
            const auto& object = reinterpret_cast<const LV2_Atom_Object&>(body);
            if (object.body.otype == _urids->time_position) {
                read_position(object);
            } else if (object.body.otype == _urids->patch_get) {
                std::fill(_told_values.begin(), _told_values.end(), none_yet);
            }
        }
    }
}

void Lv2Plugin::read_position(const LV2_Atom_Object& object) {
    const LV2_Atom* bpm = nullptr;
    lv2_atom_object_get(&object, _urids->time_bpm, &bpm, 0);
    if (bpm == nullptr) {
        return;
    }
    double tempo = 0.0;
    if (bpm->type == _urids->atom_float && bpm->size >= sizeof(float)) {
        tempo = reinterpret_cast<const LV2_Atom_Float*>(bpm)->body;
    } else if (bpm->type == _urids->atom_double && bpm->size >= sizeof(double)) {
        tempo = reinterpret_cast<const LV2_Atom_Double*>(bpm)->body;
    } else {
        return;
    }
    // Like a VST 2 host's time info with its tempo flag: the host now gives a tempo, and a
    // bad one is refused where every block's tempo is passed on (pass_host_tempo).
    _host_tempo = tempo;
    _gives_tempo.store(true, std::memory_order_relaxed);
}

void Lv2Plugin::begin_output() {
    _forging = false;
    if (_atom_out == nullptr) {
        return;
    }
    const std::uint32_t capacity = _atom_out->atom.size;
    lv2_atom_forge_set_buffer(&_forge, reinterpret_cast<std::uint8_t*>(_atom_out), capacity);
    _forging = lv2_atom_forge_sequence_head(&_forge, &_sequence_frame, 0) != 0;
}

void Lv2Plugin::write_midi_echoes() {
    MidiPacket packet;
    while (_host_midi.use_output().pop(packet)) {
        if (!_forging) {
            continue; // no output connected: the echoes are dropped
        }
        const std::uint8_t bytes[3] = {packet.status, packet.data1, packet.data2};
        if (lv2_atom_forge_frame_time(&_forge, 0) == 0 ||
            lv2_atom_forge_atom(&_forge, sizeof(bytes), _urids->midi_event) == 0 ||
            lv2_atom_forge_write(&_forge, bytes, sizeof(bytes)) == 0) {
            _forging = false; // full: nothing more fits this block
        }
    }
}

void Lv2Plugin::write_param_values() {
    for (int i = 0; i < _nbr_param && _forging; ++i) {
        const NormalizedParamInterface& param = *_dsp.use_param(i);
        float& told = _told_values[static_cast<std::size_t>(i)];
        if (param.norm == told) {
            continue;
        }
        LV2_Atom_Forge_Frame frame;
        const bool written =
            lv2_atom_forge_frame_time(&_forge, 0) != 0 &&
            lv2_atom_forge_object(&_forge, &frame, 0, _urids->patch_set) != 0 &&
            lv2_atom_forge_key(&_forge, _urids->patch_property) != 0 &&
            lv2_atom_forge_urid(&_forge, _urids->params[static_cast<std::size_t>(i)]) != 0 &&
            lv2_atom_forge_key(&_forge, _urids->patch_value) != 0 &&
            lv2_atom_forge_float(&_forge, static_cast<float>(_port_map->to_port(i, param.nat))) !=
                0;
        if (!written) {
            _forging = false;
            return;
        }
        lv2_atom_forge_pop(&_forge, &frame);
        told = param.norm;
    }
}

// ---------------------------------------------------------------- state

std::vector<std::uint8_t> Lv2Plugin::get_state_chunk() {
    return _core.use_programs().with_bank([this](BankManager& bank, std::atomic<int>&) {
        ProgramSlot& current = bank.use_program(0);
        ProgramStore::refresh(current, _dsp);
        std::vector<std::uint8_t> chunk(current.get_size());
        current.write(chunk.data());
        return chunk;
    });
}

bool Lv2Plugin::set_state_chunk(const std::uint8_t* data, std::size_t size) {
    const sys::RoundingModeGuard guard;
    ProgramSlot program = _core.use_programs().get_copy(0);
    if (program.read_record(data, size) != 0) {
        return false;
    }
    _core.load_program(program, priority::program, true, false);
    _adopt_ports = true;
    return true;
}

} // namespace plugkit
