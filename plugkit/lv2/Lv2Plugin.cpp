#include "plugkit/lv2/Lv2Plugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/HostTempoPass.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2ChannelServer.h"
#include "plugkit/lv2/Lv2PatchForge.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/Clock.h"
#include "sys/RoundingModeGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace plugkit {

namespace reader = lv2_atom_reader;

namespace {

constexpr int echo_channel = 0;
constexpr float none_yet = std::numeric_limits<float>::quiet_NaN();

DspInterface* check_dsp(DspInterface* dsp) {
    if (dsp == nullptr) {
        throw std::invalid_argument("plugkit::Lv2Plugin::Lv2Plugin(): no DSP object.");
    }
    return dsp;
}

} // namespace

// ---------------------------------------------------------------- life

Lv2Plugin::Lv2Plugin(DspInterface* dsp, MidiReceiverInterface* midi_receiver,
                     const BankManager& bank, const LV2_URID_Map* map,
                     const LV2_Worker_Schedule* schedule, std::string plugin_uri,
                     std::string bundle_path)
    : _dsp(check_dsp(dsp)), _midi_receiver(midi_receiver), _plugin_uri(std::move(plugin_uri)),
      _bundle_path(std::move(bundle_path)), _nbr_param(dsp->get_nbr_param()),
      _hide_params(dsp->get_info_double(info_key::hide_parameters) != 0.0),
      _map(map != nullptr ? *map : _own_map.use_map()), _schedule(schedule), _bank(bank) {
    _reorder.init(*_dsp);
    resize_claims(_nbr_param);
    if (_midi_receiver != nullptr) {
        _midi_mgr = std::make_unique<MidiMgr>();
        _midi_dispatcher = std::make_unique<MidiDevSelDispatcher>();
        _midi_mgr->setup(_midi_receiver, _dsp, _midi_dispatcher.get(), this);
        _midi_dispatcher->add_component(_host_midi);
        _host_midi.attach(*_midi_mgr);
    }
}

Lv2Plugin::~Lv2Plugin() {
    // No file work may run while the rest goes.
    _channel_server.reset();
    try {
        _dsp->exit();
        if (_midi_mgr != nullptr) {
            _midi_dispatcher->deactivate();
            _midi_mgr->stop();
        }
    } catch (...) {
        // Destruction goes on whatever the components report.
    }
    _midi_dispatcher.reset();
    _midi_mgr.reset();
    delete _dsp;
}

void Lv2Plugin::init(double rate) {
    const sys::RoundingModeGuard guard;
    _dsp->init();
    make_ports();
    if (_midi_mgr != nullptr) {
        _midi_mgr->start();
        _midi_dispatcher->activate();
        _midi_dispatcher->select_default(true, false);
    }
    if (SettingMgr* settings = _dsp->use_setting_mgr()) {
        settings->use_autoload().run();
    }
    _channel_server =
        std::make_unique<Lv2ChannelServer>(_map, *_urids, nullptr, _midi_mgr.get(), _schedule);
    // As the VST 2 module starts: defaults, then program 0, then the host's rate.
    _dsp->restore();
    const ProgramSlot program = _bank.use_program(0);
    load_program(program, priority::program, true, false);
    _dsp->set_sample_freq(static_cast<float>(rate));
    _dsp->reset();
}

void Lv2Plugin::make_ports() {
    _port_map = std::make_unique<Lv2PortMap>(*_dsp);
    _urids = std::make_unique<Lv2Urids>(_map, _plugin_uri, _port_map->get_symbols());
    _audio_in.assign(_port_map->get_nbr_audio_in(), nullptr);
    _audio_out.assign(_port_map->get_nbr_audio_out(), nullptr);
    _controls.assign(static_cast<std::size_t>(_nbr_param), nullptr);
    _last_port_values.assign(static_cast<std::size_t>(_nbr_param), none_yet);
    _told_values.assign(static_cast<std::size_t>(_nbr_param), none_yet);
    _forge = std::make_unique<Lv2PatchForge>(_map, *_urids);
}

Lv2Worker* Lv2Plugin::use_worker() {
    return _channel_server != nullptr ? &_channel_server->use_worker() : nullptr;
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
    _dsp->reset();
}

// ---------------------------------------------------------------- processing

void Lv2Plugin::run(std::uint32_t frames) {
    const sys::RoundingModeGuard guard;
    _notify.begin(_atom_out, _urids->atom_sequence);
    read_controls();
    read_events(frames);
    if (has_audio(frames)) {
        pass_host_tempo(*_dsp, _last_host_tempo);
        if (_midi_mgr != nullptr) {
            _midi_mgr->begin_block();
        }
        write_midi_echoes();
        _dsp->process_replacing(_audio_out.data(), _audio_in.data(), static_cast<int>(frames),
                                false);
        if (_midi_mgr != nullptr) {
            _midi_mgr->set_frame_offset(0);
            _midi_mgr->end_block();
        }
    } else {
        for (float* out : _audio_out) {
            if (out != nullptr) {
                std::fill(out, out + frames, 0.0f);
            }
        }
    }
    write_param_values();
    if (_channel_server != nullptr) {
        _channel_server->watch_learning();
        _channel_server->write_responses(_notify);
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
        const NormalizedParamInterface& param = *_dsp->use_param(i);
        const float norm = param.conv_nat_to_norm(_port_map->from_port(i, value));
        if (!set_param(i, norm, priority::host)) {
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
    reader::for_each_event(*_atom_in, [&](const LV2_Atom_Event& event) {
        const LV2_Atom& body = event.body;
        if (body.type == _urids->midi_event) {
            const auto frame = std::clamp<std::int64_t>(event.time.frames, 0, frames);
            _host_midi.use_input().decode(frame, reinterpret_cast<const std::uint8_t*>(&body + 1),
                                          body.size);
        } else if (const LV2_Atom_Object* object =
                       reader::as_object(body, _urids->atom_object, _urids->atom_blank)) {
            read_object(*object);
        }
    });
}

void Lv2Plugin::read_object(const LV2_Atom_Object& object) {
    if (object.body.otype == _urids->time_position) {
        read_position(object);
        return;
    }
    if (object.body.otype == _urids->patch_get) {
        std::fill(_told_values.begin(), _told_values.end(), none_yet);
    }
    if (_channel_server != nullptr) {
        _channel_server->take_message(object);
    }
}

void Lv2Plugin::read_position(const LV2_Atom_Object& object) {
    const LV2_Atom* bpm = reader::find_property(object, _urids->time_bpm);
    double tempo = 0.0;
    float tempo_float = 0.0f;
    if (reader::read(bpm, _urids->atom_float, tempo_float)) {
        tempo = tempo_float;
    } else if (!reader::read(bpm, _urids->atom_double, tempo)) {
        return;
    }
    // Like a VST 2 host's time info with its tempo flag: the host now gives a tempo, and a
    // bad one is refused where every block's tempo is passed on (pass_host_tempo).
    _host_tempo = tempo;
    _gives_tempo.store(true, std::memory_order_relaxed);
}

void Lv2Plugin::write_midi_echoes() {
    MidiPacket packet;
    // Without room (or without an output) the echoes are dropped.
    while (_host_midi.use_output().pop(packet)) {
        const std::uint8_t bytes[3] = {packet.status, packet.data1, packet.data2};
        _notify.append(0, _urids->midi_event, bytes, sizeof(bytes));
    }
}

void Lv2Plugin::write_param_values() {
    for (int i = 0; i < _nbr_param && _notify.is_open(); ++i) {
        const NormalizedParamInterface& param = *_dsp->use_param(i);
        float& told = _told_values[static_cast<std::size_t>(i)];
        if (param.norm == told) {
            continue;
        }
        const auto value = static_cast<float>(_port_map->to_port(i, param.nat));
        if (!_notify.append(
                0, _forge->make_set_float(_urids->params[static_cast<std::size_t>(i)], value))) {
            return; // full: the rest is told in a later block
        }
        told = param.norm;
    }
}

// ---------------------------------------------------------------- command path

bool Lv2Plugin::set_param(int index, float value, std::int32_t prio) {
    if (!is_param_index(index) || !take(index, prio)) {
        return false;
    }
    value = sanitize_norm(*_dsp, index, value);
    mirror_into_current_program(index, value);
    _dsp->use_param(index)->apply_normalized(value);
    return true;
}

void Lv2Plugin::mirror_into_current_program(int index, float value) {
    // Never waits (audio thread): a state save holding the lock snapshots the effect itself.
    const std::unique_lock<SpinLock> guard(_program_lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        return;
    }
    auto& values = _bank.use_program(0).use_values();
    if (static_cast<std::size_t>(index) < values.size()) {
        values[static_cast<std::size_t>(index)] = value;
    }
}

std::int32_t Lv2Plugin::notify_host(int index, float value) {
    if (!_hide_params && is_param_index(index) && _midi_mgr != nullptr) {
        _midi_mgr->send_param(echo_channel, index, sanitize_norm(*_dsp, index, value));
    }
    return 1;
}

void Lv2Plugin::load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                             bool /*tell_host*/) {
    const double now = sys::get_time_s();
    int nbr_values = 0;
    {
        std::lock_guard<SpinLock> guard(_program_lock);
        ProgramSlot& current = _bank.use_program(0);
        current.copy_content_from(program);
        sanitize_program(*_dsp, current);
        _dsp->set_program_name(current.get_name());
        _dsp->set_param_values(current);
        nbr_values = std::min(static_cast<int>(current.use_values().size()), _nbr_param);
    }
    announce_taken(nbr_values, now, prio, release_after, [&](int i) {
        if (_midi_mgr != nullptr) {
            _midi_mgr->send_param(echo_channel, i, _dsp->use_param(i)->norm);
        }
    });
}

// ---------------------------------------------------------------- state

void Lv2Plugin::refresh_current_program() {
    ProgramSlot& current = _bank.use_program(0);
    current.set_name(_dsp->get_program_name());
    _dsp->get_param_values(current);
}

std::vector<std::uint8_t> Lv2Plugin::get_state_chunk() {
    std::lock_guard<SpinLock> guard(_program_lock);
    refresh_current_program();
    const ProgramSlot& current = _bank.use_program(0);
    std::vector<std::uint8_t> chunk(current.get_size());
    current.write(chunk.data());
    return chunk;
}

bool Lv2Plugin::set_state_chunk(const std::uint8_t* data, std::size_t size) {
    const sys::RoundingModeGuard guard;
    ProgramSlot program = _bank.use_program(0);
    if (program.read_record(data, size) != 0) {
        return false;
    }
    load_program(program, priority::program, true, false);
    _adopt_ports = true;
    return true;
}

} // namespace plugkit
