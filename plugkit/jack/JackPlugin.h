#pragma once

#include "plugkit/commands/ClaimedCmdPath.h"
#include "plugkit/jack/JackCycle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plugkit {

class DspInterface;
class GuiInterface;
class JackMidiDevSelComp;
class MidiDevSelCompInterface;
class MidiDevSelDispatcher;
class MidiMgr;
class MidiReceiverInterface;
class ProgramSlot;

// The adapter of the JACK application: drives the DSP object and the editor object for a JACK
// client and implements the parameter command path. There is no host to automate: a change is
// taken by the priority list, applied, shown by the editor and echoed as MIDI; an edit
// gesture ends when its claim expires. The application keeps one program, its state.
//
// Threads: process on the JACK process thread (the audio thread), with the cycle's facts set
// just before it; set_sample_rate and set_block_size on JACK's notification thread; the
// command path from the process thread (MIDI) and the editor's thread; everything else on the
// application's main thread. The priority records are lock-free; nothing on the process
// thread allocates or locks.
class JackPlugin final : public ClaimedCmdPath {
public:
    // dsp: owned from the end of construction. gui: owned, may be null. midi_receiver: not
    // owned; when given, the MIDI manager and its device components (the JACK input first,
    // then the ALSA sequencer's devices) are created.
    JackPlugin(DspInterface* dsp, GuiInterface* gui, MidiReceiverInterface* midi_receiver);
    ~JackPlugin() override;
    JackPlugin(const JackPlugin&) = delete;
    JackPlugin& operator=(const JackPlugin&) = delete;

    // Once: DSP init, MIDI start and default ports (the JACK input, no output), editor init,
    // settings autoload, DSP restore, editor face, then the default program (every value 0).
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
    void set_sample_rate(float rate);
    void set_block_size(std::int32_t frames);

    // Editor thread: hands a tempo that the audio thread passed to the effect to the editor.
    void pass_tempo_to_editor();

    // State: the current program's record (name and values), as a VST 2 host stores a
    // program chunk; reading one applies it like a program change. False (nothing changed)
    // for bytes that are not a valid record.
    std::vector<std::uint8_t> get_state() const;
    bool set_state(const std::vector<std::uint8_t>& bytes);

    DspInterface& use_dsp() { return *_dsp; }
    GuiInterface* use_gui() { return _gui; }
    MidiMgr* use_midi_mgr() { return _midi_mgr.get(); }
    // The JACK MIDI input port, or null without MIDI.
    JackMidiDevSelComp* use_jack_midi() { return _jack_midi.get(); }

    // ------------------------------------------------------------ command path
    bool set_param(int index, float value, std::int32_t prio) override;
    // MIDI echo only: there is no host to tell.
    std::int32_t notify_host(int index, float value) override;
    void load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                      bool tell_host) override;

private:
    bool is_param_index(int index) const { return index >= 0 && index < _nbr_param; }

    DspInterface* _dsp;
    GuiInterface* _gui;
    int _nbr_param;
    bool _hide_params;

    std::unique_ptr<MidiMgr> _midi_mgr;
    std::unique_ptr<MidiDevSelDispatcher> _midi_dispatcher;
    std::unique_ptr<JackMidiDevSelComp> _jack_midi;
    std::unique_ptr<MidiDevSelCompInterface> _device_midi;

    JackCycle _cycle;
    std::atomic<bool> _transport_tempo{false};
    float _last_host_tempo = 0.0f;
    // The tempo waiting for the editor (beats per minute); 0 means none.
    std::atomic<float> _editor_tempo{0.0f};
};

} // namespace plugkit
