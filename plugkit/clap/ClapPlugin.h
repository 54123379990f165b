#pragma once

#include "plugkit/clap/ClapAbi.h"
#include "plugkit/clap/ClapEditorGestures.h"
#include "plugkit/clap/ClapHostProxy.h"
#include "plugkit/clap/ClapParamTable.h"
#include "plugkit/frontend/FrontEndCore.h"
#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/frontend/HostMidiStreams.h"
#include "plugkit/jobs/JobRunner.h"
#include "plugkit/programs/BankManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plugkit {

class ClapEditorShell;
class DspInterface;
class GuiInterface;
class MidiReceiverInterface;

// The CLAP adapter over the front-end core: the plug-in record a host holds, turned into calls
// on the core (DSP object, editor object, MIDI, one program, the command path with the
// priorities of every format). The background jobs run on a worker thread of the plug-in's own.
//
// - Audio: one stereo input and one stereo output, 32-bit. Each block is cut at the times of
//   its input events (walk_block_events), so that a parameter value, a tempo or a MIDI message
//   takes effect at its frame; a block without events runs whole, as a VST 2 host's block does.
// - MIDI: the note port's MIDI dialect is the host's MIDI stream (HostMidiStreams), decoded at
//   each message's frame; the echoes leave on the output note port.
// - Tempo: the transport's tempo when its flags say it has one, at the block's start and at
//   each transport event; the core folds and refuses as for VST 2.
// - Parameters (ClapParamTable): PARAM_VALUE events enter the command path at the priority of
//   host automation. The editor's changes leave as PARAM_VALUE events wrapped in gestures
//   (ClapEditorGestures); values changed otherwise inside the effect (MIDI, a loaded state, the
//   host tempo) leave with DONT_RECORD.
// - State: the current program's record, the bytes a VST 2 host stores for a preset.
// - The editor: the gui extension on a ClapEditorShell, run by the host's timer (or, from a
//   host without timers, by main-thread callbacks) and, on Linux, by its file-descriptor
//   support; no thread of the plug-in's own.
//
// Threads: each function on the thread the interface gives it (ClapAbi.h). The audio thread
// never allocates, locks or waits: the program lock is only try-locked there.
class ClapPlugin : public FrontEndFormatInterface {
public:
    // How often the host's timer runs the editor and the gesture end pass.
    static constexpr std::uint32_t timer_period_ms = 16;
    // The largest state the plug-in reads.
    static constexpr std::size_t max_state_size = 1 << 20;

    // host and descriptor: the host's and the factory's, valid until destroy. dsp (not null)
    // and gui (may be null) are owned from the call on, also when the constructor throws.
    // midi_receiver: not owned, may be null (no MIDI). bank: copied; its program 0 is the
    // current program. worker: the background worker (null: none). Calls nothing of the host.
    ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* descriptor,
               std::unique_ptr<DspInterface> dsp, std::unique_ptr<GuiInterface> gui,
               MidiReceiverInterface* midi_receiver, const BankManager& bank,
               std::unique_ptr<BkgThreadHandlerInterface> worker = make_platform_bkg_thread());
    ~ClapPlugin() override;
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    // The editor shell of the platform (owned), before init; none means no gui extension.
    void set_editor_shell(std::unique_ptr<ClapEditorShell> shell);

    const clap::Plugin* use_record() const { return &_record; }
    // The adapter behind a record this adapter made, or null.
    static ClapPlugin* from(const clap::Plugin* plugin);

    // ------------------------------------------------------------ plug-in record
    bool init();
    bool activate(double sample_rate, std::uint32_t min_frames, std::uint32_t max_frames);
    void deactivate();
    bool start_processing();
    void stop_processing();
    void reset();
    clap::ProcessStatus process(const clap::Process& process);
    const void* get_extension(const char* id) const;
    void on_main_thread();

    // ------------------------------------------------------------ extensions
    static std::uint32_t count_audio_ports(bool is_input);
    static bool get_audio_port(std::uint32_t index, bool is_input, clap::AudioPortInfo& info);
    // One MIDI input (every MIDI control) and one MIDI output (the echoes), when there is MIDI.
    std::uint32_t count_note_ports(bool is_input) const;
    bool get_note_port(std::uint32_t index, bool is_input, clap::NotePortInfo& info) const;
    const ClapParamTable& use_params() const { return *_params; }
    void flush(const clap::InputEvents* in, const clap::OutputEvents* out);
    bool save_state(const clap::OStream* stream);
    bool load_state(const clap::IStream* stream);

    // An editor object with its shell.
    bool has_editor() const { return _editor != nullptr; }
    bool is_gui_api_supported(const char* api, bool is_floating) const;
    const char* get_gui_api() const;
    bool create_gui(const char* api, bool is_floating);
    void destroy_gui();
    bool get_gui_size(std::uint32_t& width, std::uint32_t& height);
    // The host's content scale (2.0 = 200 %): the face takes the nearer of its scales, 1 or 2,
    // and an open editor asks the host for its new size. false before create and for a scale
    // that is not a finite positive number.
    bool set_gui_scale(double scale);
    bool set_gui_parent(const clap::Window& window);
    void on_timer(clap::Id timer_id);
    void on_fd(int fd, std::uint32_t flags);

    // ------------------------------------------------------------ the core's hooks
    // A change made in the editor (main thread; nothing else in this plug-in reports one):
    // a value event for the host inside a gesture.
    void tell_host(int index, float value) override;
    // Audio thread: the new host tempo goes to the editor shell.
    void tempo_passed(float tempo) override;

    // ------------------------------------------------------------ for the host services
    FrontEndCore& use_core() { return _core; }
    DspInterface& use_dsp() { return _dsp; }
    // Audio thread: whether the host has given a valid tempo, and its last one.
    bool gives_tempo() const { return _gives_tempo.load(std::memory_order_relaxed); }
    double get_host_tempo() const { return _host_tempo; }
    // Audio thread, inside a block: whether the host's buffers have that pin.
    bool is_audio_connected(bool input, int group, int pin) const;

private:
    // The audio buffers of one block, checked.
    struct Buffers {
        const float* in[2] = {nullptr, nullptr};
        float* out[2] = {nullptr, nullptr};
    };

    bool find_buffers(const clap::Process& process, Buffers& buffers);
    static void silence(const clap::Process& process);
    void read_transport(const clap::EventTransport& transport);
    void apply_event(const clap::EventHeader& event);
    void run_segment(const Buffers& buffers, std::uint32_t first, std::uint32_t count);
    void write_output_events(const clap::OutputEvents* out);
    void write_midi_echoes(const clap::OutputEvents& out);
    void mark_told(int index);
    void mark_all_told();
    void end_gestures();
    // The editor's clock: the host's timer, else a chain of main-thread callbacks.
    void start_editor_clock();
    void run_editor();
    void stop_editor_clock();

    clap::Plugin _record{};
    ClapHostProxy _host;
    // Declared before the core, which holds it as the host's MIDI component.
    HostMidiStreams _host_midi;
    FrontEndCore _core;
    DspInterface& _dsp;
    bool _has_midi;
    int _nbr_param;
    std::unique_ptr<ClapParamTable> _params;

    std::unique_ptr<ClapEditorShell> _editor;
    ClapEditorGestures _gestures;
    bool _gui_created = false;
    clap::Id _timer_id = clap::invalid_id;
    int _watched_fd = -1;
    bool _in_main_callback = false;

    bool _active = false;
    std::atomic<bool> _gives_tempo{false};
    double _host_tempo = 0.0;
    // Channels of the block being processed (audio thread).
    std::uint32_t _in_channels = 0;
    std::uint32_t _out_channels = 0;
    // Per parameter, the normalized value the host last heard of (process and flush, never
    // at once): a value that differs from it is told at the end of the next block.
    std::vector<float> _told;
};

} // namespace plugkit
