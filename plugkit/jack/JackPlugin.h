#pragma once

#include "plugkit/frontend/FrontEndCore.h"
#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/jack/JackCycle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plugkit {

class DspInterface;
class GuiInterface;
class JackMidiDevSelComp;
class MidiMgr;
class MidiReceiverInterface;

// The adapter of the JACK application over the front-end core. There is no host to automate:
// a change is taken by the priority list, applied, shown by the editor and echoed as MIDI; an
// edit gesture ends when its claim expires. The application keeps one program, its state. The
// background jobs run on a worker thread of the application's own.
//
// Threads: process on the JACK process thread (the audio thread), with the cycle's facts set
// just before it; set_sample_rate and set_block_size on JACK's notification thread; the
// command path from the process thread (MIDI) and the editor's thread; everything else on the
// application's main thread. Nothing on the process thread allocates or locks.
class JackPlugin final : public FrontEndFormatInterface {
public:
    // dsp (not null) and gui (may be null): owned from the call on, also when the constructor
    // throws. midi_receiver: not owned; when given, MIDI runs with the JACK input first, then
    // the ALSA sequencer's devices. worker: the background worker (null: the caller runs the
    // jobs).
    JackPlugin(std::unique_ptr<DspInterface> dsp, std::unique_ptr<GuiInterface> gui,
               MidiReceiverInterface* midi_receiver,
               std::unique_ptr<BkgThreadHandlerInterface> worker = make_platform_bkg_thread());
    ~JackPlugin() override;
    JackPlugin(const JackPlugin&) = delete;
    JackPlugin& operator=(const JackPlugin&) = delete;

    // Once: the core's start (the default program has every value 0), then the server's rate.
    void init_and_start(float sample_rate);

    // Audio thread: renders frames frames (inputs and outputs: two channels each).
    void process(const float* const* inputs, float** outputs, std::int32_t frames);
    // The facts of the current cycle, read by the host services on the audio thread.
    void set_cycle(const JackCycle& cycle) { _cycle = cycle; }
    const JackCycle& get_cycle() const { return _cycle; }
    // Whether a valid transport tempo was seen in the last cycle (any thread).
    bool has_transport_tempo() const { return _transport_tempo.load(std::memory_order_relaxed); }

    // Server changes, followed as a host's: a new rate (ignored unless finite and positive) is
    // set, and either change resets the signal state.
    void set_sample_rate(float rate) { _core.set_sample_rate(rate); }
    void set_block_size(std::int32_t frames);

    // Editor thread: hands a tempo that the audio thread passed to the effect to the editor.
    void pass_tempo_to_editor();

    // State: the current program's record (name and values), as a VST 2 host stores a
    // program chunk; reading one applies it like a program change. False (nothing changed)
    // for bytes that are not a valid record.
    std::vector<std::uint8_t> get_state() const;
    bool set_state(const std::vector<std::uint8_t>& bytes);

    FrontEndCore& use_core() { return _core; }
    DspInterface& use_dsp() { return _core.use_dsp(); }
    GuiInterface* use_gui() { return _core.use_gui(); }
    MidiMgr* use_midi_mgr() { return _core.use_midi_mgr(); }
    // The JACK MIDI input port, or null without MIDI.
    JackMidiDevSelComp* use_jack_midi() { return _jack_midi.get(); }

    // FrontEndFormatInterface
    void tempo_passed(float tempo) override;

private:
    // Declared before the core, which holds it as the host's MIDI component.
    std::unique_ptr<JackMidiDevSelComp> _jack_midi;
    FrontEndCore _core;

    JackCycle _cycle;
    std::atomic<bool> _transport_tempo{false};
    // The tempo waiting for the editor (beats per minute); 0 means none.
    std::atomic<float> _editor_tempo{0.0f};
};

} // namespace plugkit
