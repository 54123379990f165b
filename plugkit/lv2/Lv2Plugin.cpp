/*
 * Adapts a DSP object to an LV2 host: ports, atom events, state and background jobs. init has to
 * run before the other calls, because it builds the port map, the URIDs and the tables they index.
 * Each block reads the control ports, then the events, processes audio, and last writes changed
 * parameters and channel reports to the notify sequence opened at its start. Ports and patch:Set
 * messages both change parameters through _core.set_param, and _told_values holds what the UI was
 * last told.
 */
#include "plugkit/lv2/Lv2Plugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/frontend/InProcessEditorChannel.h"
#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2ChannelServer.h"
#include "plugkit/lv2/Lv2PatchForge.h"
#include "plugkit/midi/MidiMgr.h"
#include "sys/RoundingModeGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plugkit {

namespace reader = lv2_atom_reader;

namespace {

// The body of the bare atom:Int that asks the worker for a pass of the jobs.
constexpr std::int32_t jobs_request_value = 1;
constexpr double jobs_cycle_s = BkgThreadHandlerInterface::cycle_ms / 1000.0;
// NaN equals nothing, not even itself, so an entry holding it counts as changed: read_controls
// takes the port's first value, and write_param_values tells the parameter.
constexpr float none_yet = std::numeric_limits<float>::quiet_NaN();

} // namespace

// ---------------------------------------------------------------- life

Lv2Plugin::Lv2Plugin(std::unique_ptr<DspInterface> dsp, MidiReceiverInterface* midi_receiver,
                     const BankManager& bank, const LV2_URID_Map* map, std::string plugin_uri,
                     std::string bundle_path,
                     std::unique_ptr<BkgThreadHandlerInterface> jobs_thread,
                     const LV2_Worker_Schedule* schedule)
    : _core({std::move(dsp), nullptr, midi_receiver, bank,
             schedule != nullptr ? nullptr : std::move(jobs_thread)},
            *this, midi_receiver != nullptr ? &_host_midi : nullptr),
      _dsp(_core.use_dsp()), _plugin_uri(std::move(plugin_uri)),
      _bundle_path(std::move(bundle_path)), _nbr_param(_dsp.get_nbr_param()),
      _map(map != nullptr ? *map : _own_map.use_map()), _schedule(schedule) {
    // Without a MIDI manager _host_midi stays unattached, and init makes no channel server.
    if (MidiMgr* midi = _core.use_midi_mgr()) {
        _host_midi.attach(*midi);
    }
}

Lv2Plugin::~Lv2Plugin() {
    // No file work and no job may run while the core goes.
    _worker.reset();
    // The server refers to the core's MIDI manager and its channel to the core's editor service,
    // so it goes before the core shuts down. The worker went first because its requests end up in
    // both.
    _channel_server.reset();
    _core.shut_down();
}

void Lv2Plugin::init(double rate) {
    const sys::RoundingModeGuard guard;
    // As the VST 2 module starts: defaults, then program 0, then the host's rate.
    const ProgramSlot program = _core.use_programs().get_copy(0);
    // The lines below rely on make_ports having run inside this call, since they read _urids.
    _core.start_up(program, static_cast<float>(rate), [this] { make_ports(); });
    // Turns the jobs cycle into frames, at least 1. A cycle of 100 ms, for example, would be 4800
    // frames at 48000 Hz.
    _frames_per_jobs_pass = static_cast<std::uint32_t>(std::max(1.0, rate * jobs_cycle_s));
    _jobs_request.atom = {sizeof(std::int32_t), _urids->atom_int};
    _jobs_request.body = jobs_request_value;
    if (_core.use_midi_mgr() != nullptr) {
        _channel_server = std::make_unique<Lv2ChannelServer>(
            _map, *_urids, std::make_unique<InProcessEditorChannel>(_core.use_editor_service()),
            *_core.use_midi_mgr());
    }
    // Made after the server, so that _channel_server is already in place when a first request
    // reaches work.
    _worker = std::make_unique<Lv2Worker>(*this, _schedule);
    if (_channel_server != nullptr) {
        _channel_server->set_worker(*_worker);
    }
}

void Lv2Plugin::work(const LV2_Atom& request) {
    std::int32_t value = 0;
    // Only an atom:Int of exactly 1 is the jobs request. Everything else, the server's own
    // atom:Int of 0 included, goes to the channel server.
    if (reader::read(&request, _urids->atom_int, value) && value == jobs_request_value) {
        _core.run_jobs();
        // The release pairs with the acquire in ask_for_jobs: when the audio thread reads this
        // false, it also sees what the pass wrote.
        _jobs_pending.store(false, std::memory_order_release);
    } else if (_channel_server != nullptr) {
        _channel_server->work(request);
    }
}

void Lv2Plugin::make_ports() {
    // The order matters: the URIDs are built from the port map's symbols, and the forge from the
    // URIDs.
    _port_map = std::make_unique<Lv2PortMap>(_dsp);
    _urids = std::make_unique<Lv2Urids>(_map, _plugin_uri, _port_map->get_symbols());
    _audio_in.assign(_port_map->get_nbr_audio_in(), nullptr);
    _audio_out.assign(_port_map->get_nbr_audio_out(), nullptr);
    _controls.assign(static_cast<std::size_t>(_nbr_param), nullptr);
    _last_port_values.assign(static_cast<std::size_t>(_nbr_param), none_yet);
    _told_values.assign(static_cast<std::size_t>(_nbr_param), none_yet);
    _forge = std::make_unique<Lv2PatchForge>(_map, *_urids);
}

void Lv2Plugin::connect_port(std::uint32_t port, void* data) {
    const Lv2PortMap& ports = *_port_map;
    // Port numbers run through audio inputs, audio outputs, controls, atom input and atom output,
    // and the tests follow that order so each can subtract the start of its range. With 2 inputs
    // and 2 outputs, port 3 is _audio_out[1] and port 4 is _controls[0]. A null pointer is stored
    // as it is and marks the port as unconnected; numbers past the last port are ignored.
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
    // Opened before anything can append. Without a connected output the writer stays closed, and
    // each append in this block answers false.
    _notify.begin(_atom_out, _urids->atom_sequence);
    // Ports come before events, so a patch:Set of the same parameter in this block is applied
    // after the port's value.
    read_controls();
    read_events(frames);
    if (has_audio(frames)) {
        // Comes after read_events, so a tempo that arrived in this block is already the one passed
        // on.
        _core.pass_host_tempo();
        _core.begin_block();
        write_midi_echoes();
        _dsp.process_replacing(_audio_out.data(), _audio_in.data(), static_cast<int>(frames),
                               false);
        _core.end_block();
    } else {
        // The DSP does not run without frames or with an audio port missing. The outputs that are
        // connected get silence instead of whatever their buffers held.
        for (float* out : _audio_out) {
            if (out != nullptr) {
                std::fill(out, out + frames, 0.0f);
            }
        }
    }
    // Parameters get the room in the sequence first, then the channel's reports. Either kind waits
    // for a later block when it does not fit.
    write_param_values();
    if (_channel_server != nullptr) {
        // Comes after the block's MIDI, so a binding learned in this block is noticed at once.
        _channel_server->watch_learning();
        _channel_server->write_responses(_notify);
    }
    ask_for_jobs(frames);
}

// With the host's worker the jobs run there: a pass jobs_cycle_s of audio after the last one
// ended, never two on their way at once.
void Lv2Plugin::ask_for_jobs(std::uint32_t frames) {
    if (_schedule == nullptr) {
        return;
    }
    if (_jobs_pending.load(std::memory_order_acquire)) {
        // Held at 0 while a pass is under way, so the wait is counted from its end and not from
        // its start.
        _frames_since_jobs = 0;
        return;
    }
    // Both limits keep the sum small enough not to wrap. With 4800 frames per pass, 4700 + 512 is
    // cut to 4800. If schedule then refuses, the count stays at 4800 and the next block asks
    // again.
    _frames_since_jobs = std::min(_frames_since_jobs + std::min(frames, _frames_per_jobs_pass),
                                  _frames_per_jobs_pass);
    if (_frames_since_jobs == _frames_per_jobs_pass && _worker->schedule(_jobs_request.atom)) {
        _jobs_pending.store(true, std::memory_order_release);
    }
}

bool Lv2Plugin::has_audio(std::uint32_t frames) const {
    const auto connected = [](const float* c) { return c != nullptr; };
    // all_of is true for an empty list, so an effect without audio inputs is still processed.
    return frames > 0 && std::all_of(_audio_in.begin(), _audio_in.end(), connected) &&
           std::all_of(_audio_out.begin(), _audio_out.end(), connected);
}

bool Lv2Plugin::is_audio_connected(bool input, int group, int pin) const {
    const int port = _port_map->get_audio_port(input, group, pin);
    if (port < 0) {
        return false;
    }
    // Outputs are numbered after the inputs, so their first port is subtracted: with 2 inputs,
    // output port 3 is index 1.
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
        // Only a port that moves counts. One that stands still must not undo a change made since
        // by a patch:Set or by MIDI, and a NaN is not a value to pass on.
        if (std::isnan(value) || value == last) {
            continue;
        }
        last = value;
        // In the first block after set_state_chunk the port values are noted as seen but not
        // applied. Otherwise the host's old port values would overwrite the state just restored.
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
    // A buffer that is not marked as a sequence is not walked, since its bytes could not be read
    // as events.
    if (_atom_in == nullptr || _atom_in->atom.type != _urids->atom_sequence) {
        return;
    }
    reader::for_each_event(*_atom_in, [&](const LV2_Atom_Event& event) {
        const LV2_Atom& body = event.body;
        if (body.type == _urids->midi_event) {
            // A time stamp outside the block is pulled to its nearer end, so -3 becomes 0. The
            // MIDI bytes follow directly after the atom header.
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
    // A patch:Get is answered twice: write_param_values sends each parameter again, and the
    // message goes on to the channel server for its snapshot. A patch:Set that names no parameter
    // goes on as well.
    if (object.body.otype == _urids->patch_get) {
        std::fill(_told_values.begin(), _told_values.end(), none_yet);
    } else if (object.body.otype == _urids->patch_set && read_param_set(object)) {
        return;
    }
    if (_channel_server != nullptr) {
        _channel_server->take_message(object);
    }
}

// A patch:Set of a parameter's property (its port value as an atom:Float) enters the command
// path as a port change does. True when the message was one.
bool Lv2Plugin::read_param_set(const LV2_Atom_Object& object) {
    LV2_URID property = 0;
    if (!reader::read(reader::find_property(object, _urids->patch_property), _urids->atom_urid,
                      property)) {
        return false;
    }
    const auto found = std::find(_urids->params.begin(), _urids->params.end(), property);
    if (found == _urids->params.end()) {
        return false;
    }
    // params[i] is the URID of parameter i, so the position found is the parameter's index.
    const int index = static_cast<int>(found - _urids->params.begin());
    float value = 0.0f;
    if (reader::read(reader::find_property(object, _urids->patch_value), _urids->atom_float,
                     value) &&
        !std::isnan(value)) {
        const NormalizedParamInterface& param = *_dsp.use_param(index);
        const float norm = param.conv_nat_to_norm(_port_map->from_port(index, value));
        _core.set_param(index, norm, priority::host);
    }
    // Whether taken or not, the sender hears the value the effect uses.
    _told_values[static_cast<std::size_t>(index)] = none_yet;
    // Also true when the value was missing, not a float or NaN: the property is a parameter's, so
    // the message must not go on to the channel server.
    return true;
}

void Lv2Plugin::read_position(const LV2_Atom_Object& object) {
    const LV2_Atom* bpm = reader::find_property(object, _urids->time_bpm);
    double tempo = 0.0;
    float tempo_float = 0.0f;
    // The tempo is accepted as a float or a double. Without a bpm of either type the last known
    // tempo stays.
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
    // With the writer closed nothing is marked as told, so the values are still due once an output
    // is connected.
    for (int i = 0; i < _nbr_param && _notify.is_open(); ++i) {
        const NormalizedParamInterface& param = *_dsp.use_param(i);
        float& told = _told_values[static_cast<std::size_t>(i)];
        // The normalized value is compared, while the message carries the port value made from the
        // natural one.
        if (param.norm == told) {
            continue;
        }
        const auto value = static_cast<float>(_port_map->to_port(i, param.nat));
        const LV2_URID property = _urids->params[static_cast<std::size_t>(i)];
        if (!_notify.append(0, _forge->make_float(Lv2PatchForge::Kind::set, property, value))) {
            return; // full: the rest is told in a later block
        }
        // Noted only after the append succeeded, so a value that found no room still counts as
        // untold. The next block's loop skips those already sent.
        told = param.norm;
    }
}

// ---------------------------------------------------------------- state

std::vector<std::uint8_t> Lv2Plugin::get_state_chunk() {
    return _core.use_programs().with_bank([this](BankManager& bank, std::atomic<int>&) {
        ProgramSlot& current = bank.use_program(0);
        // The slot is refreshed from the DSP first, and only then measured and written, so the
        // buffer's size fits the record it receives.
        ProgramStore::refresh(current, _dsp);
        std::vector<std::uint8_t> chunk(current.get_size());
        current.write(chunk.data());
        return chunk;
    });
}

bool Lv2Plugin::set_state_chunk(const std::uint8_t* data, std::size_t size) {
    const sys::RoundingModeGuard guard;
    ProgramSlot program = _core.use_programs().get_copy(0);
    // The record is read into a copy of program 0. If that fails, load_program is not reached and
    // the effect keeps its state.
    if (program.read_record(data, size) != 0) {
        return false;
    }
    _core.load_program(program, priority::program, true, false);
    // Set only after a successful load; read_controls clears it after one block.
    _adopt_ports = true;
    return true;
}

} // namespace plugkit
