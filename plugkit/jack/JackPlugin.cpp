/*
 * Ties an effect to the front-end core for a program that is its own host. After construction,
 * init_and_start runs the core's start-up, and process then wraps each rendering in the core's
 * begin and end calls, with the tempo passed beforehand. A tempo for the editor crosses threads in
 * one atomic value, which the editor's side takes and clears. State leaves and enters as a program
 * record.
 */
#include "plugkit/jack/JackPlugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/jack/JackMidiDevSelComp.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/alsa/AlsaMidiDevSelComp.h"
#include "plugkit/programs/ProgramSlot.h"
#include "sys/RoundingModeGuard.h"

#include <utility>

namespace plugkit {

namespace {

std::unique_ptr<JackMidiDevSelComp> make_jack_midi(MidiReceiverInterface* receiver) {
    return receiver != nullptr ? std::make_unique<JackMidiDevSelComp>() : nullptr;
}

} // namespace

JackPlugin::JackPlugin(std::unique_ptr<DspInterface> dsp, std::unique_ptr<GuiInterface> gui,
                       MidiReceiverInterface* midi_receiver,
                       std::unique_ptr<BkgThreadHandlerInterface> worker)
    : _jack_midi(make_jack_midi(midi_receiver)),
      _core({std::move(dsp), std::move(gui), midi_receiver, BankManager(), std::move(worker)},
            *this, _jack_midi.get()) {
    // This counts on the core having a manager only when a receiver was given, because _jack_midi
    // is null without one and is used here unchecked.
    if (MidiMgr* midi = _core.use_midi_mgr()) {
        _core.add_midi_device_component(
            std::make_unique<AlsaMidiDevSelComp>(_core.get_identity().product));
        _jack_midi->use_input().attach(*midi);
    }
}

JackPlugin::~JackPlugin() {
    // Done in the body, while the core and the JACK component it points to both still exist.
    _core.shut_down();
}

void JackPlugin::init_and_start(float sample_rate) {
    const sys::RoundingModeGuard guard;
    ProgramSlot program;
    program.use_values().assign(static_cast<std::size_t>(_core.get_nbr_param()), 0.0f);
    _core.start_up(program, sample_rate, [] {});
}

// ---------------------------------------------------------------- audio

void JackPlugin::process(const float* const* inputs, float** outputs, std::int32_t frames) {
    const sys::RoundingModeGuard guard;
    _transport_tempo.store(_cycle.tempo_valid, std::memory_order_relaxed);
    _core.pass_host_tempo();
    _core.begin_block();
    _core.use_dsp().process_replacing(outputs, inputs, frames, false);
    _core.end_block();
}

void JackPlugin::tempo_passed(float tempo) {
    if (_core.use_gui() != nullptr) {
        _editor_tempo.store(tempo, std::memory_order_release);
    }
}

void JackPlugin::pass_tempo_to_editor() {
    // Taking and clearing in one step loses no tempo stored meanwhile. Only the latest counts: if
    // 120 and then 125 arrive between two calls, the editor gets 125.
    const float tempo = _editor_tempo.exchange(0.0f, std::memory_order_acq_rel);
    if (_core.use_gui() != nullptr && tempo > 0.0f) {
        _core.use_gui()->tempo_changed(tempo);
    }
}

void JackPlugin::set_block_size(std::int32_t /*frames*/) {
    // The effect cuts any block into its own sub-blocks; a host's resume after a new block
    // size clears the signal state, and so does the server's.
    _core.use_dsp().reset();
}

// ---------------------------------------------------------------- state

std::vector<std::uint8_t> JackPlugin::get_state() const {
    ProgramSlot program;
    ProgramStore::refresh(program, _core.use_dsp());
    std::vector<std::uint8_t> bytes(program.get_size());
    program.write(bytes.data());
    return bytes;
}

bool JackPlugin::set_state(const std::vector<std::uint8_t>& bytes) {
    ProgramSlot program;
    // Parsed into a local program first, so that a bad record never reaches the core.
    if (program.read_record(bytes.data(), bytes.size()) != 0) {
        return false;
    }
    const sys::RoundingModeGuard guard;
    _core.load_program(program, priority::program, true, false);
    return true;
}

} // namespace plugkit
