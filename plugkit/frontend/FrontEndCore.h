#pragma once

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/commands/ClaimedCmdPath.h"
#include "plugkit/commands/ParamReorder.h"
#include "plugkit/frontend/InProcessEditorChannel.h"
#include "plugkit/frontend/ProgramStore.h"
#include "plugkit/jobs/JobRunner.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plugkit {

class BkgInterface;
class FrontEndFormatInterface;
class MidiDevSelCompInterface;
class MidiDevSelDispatcher;
class MidiMgr;
class MidiReceiverInterface;
class ProgramSlot;

// What a front end is given to hold.
struct FrontEndParts {
    std::unique_ptr<DspInterface> dsp;              // not null
    std::unique_ptr<GuiInterface> gui;              // null for none (an LV2 plug-in, --no-gui)
    MidiReceiverInterface* midi_receiver = nullptr; // usually the DSP object; null: no MIDI
    BankManager bank; // the programs the front end keeps; program 0 current
    // The background worker, owned; null for none (the front end then calls run_jobs).
    std::unique_ptr<BkgThreadHandlerInterface> worker;
};

// The lifecycle of a plug-in, once for every format. A format adapter holds one core and only
// translates its format's calls, data layouts and threads into calls on it.
//
// The core owns the DSP object, the editor object, the MIDI manager with its device selector
// and ports, the programs, the background jobs and the command path (every parameter change
// of every source goes through it: claims and priorities, value limits, the mirror into the
// current program, the editor's update, the MIDI echo, then the format's hook).
//
// Life, in this order:
//   construction  the MIDI manager and the selector with the format's host component;
//   add_midi_device_component, add_job  (the adapter's constructor);
//   init          DSP init, the format's step (after_dsp_init), MIDI start and the default
//                 ports, editor init, settings autoload;
//   restore       DSP restore, then the editor's face;
//   load_first_program  a program loaded like a program change, at program priority;
//   start_jobs    the worker starts;
//   ...           processing;
//   shut_down     (also from the destructor) the worker stops, the editor closes, DSP exit,
//                 the selector deactivates and MIDI stops; then the parts go, the editor
//                 object before the DSP object.
// start_up runs init, restore, load_first_program, set_sample_rate and start_jobs in one call.
//
// Threads:
// - Audio thread: begin_block, end_block, pass_host_tempo, set_param (host automation, MIDI),
//   mirror into the program; none allocates, locks (try-locks only) or makes a system call.
// - The command path: any thread, as PluginCmdInterface says.
// - Everything else: the front end's set-up thread, its request thread or the editor's.
// Allocation: construction, add_*, init, restore and load_first_program may allocate; the
// audio-thread operations never do.
class FrontEndCore final : public ClaimedCmdPath {
public:
    // format: the adapter's hooks (not owned; outlives the core). host_midi: the format's
    // MIDI component for the host's streams (not owned), first in the port lists; null for a
    // format without host MIDI. Throws std::invalid_argument without a DSP object.
    FrontEndCore(FrontEndParts parts, FrontEndFormatInterface& format,
                 MidiDevSelCompInterface* host_midi);
    ~FrontEndCore() override;
    FrontEndCore(const FrontEndCore&) = delete;
    FrontEndCore& operator=(const FrontEndCore&) = delete;

    // ------------------------------------------------------------ life
    // A platform's MIDI device component (owned), after the host's; ignored without MIDI.
    void add_midi_device_component(std::unique_ptr<MidiDevSelCompInterface> component);
    // A job of the front end (not owned; outlives the core, or is handed over by shut_down's
    // keep_alive), run before the DSP object's job.
    void add_job(BkgInterface& job) { _jobs.add(job); }
    // after_dsp_init: the format's step once the DSP object has its parameters (may be empty).
    template <typename Step>
    void init(Step&& after_dsp_init) {
        init_dsp();
        after_dsp_init();
        init_rest();
    }
    void init() {
        init([] {});
    }
    void restore();
    void load_first_program(const ProgramSlot& program);
    void start_jobs() { _jobs.start(); }
    template <typename Step>
    void start_up(const ProgramSlot& first_program, float sample_rate, Step&& after_dsp_init) {
        init(after_dsp_init);
        restore();
        load_first_program(first_program);
        set_sample_rate(sample_rate);
        start_jobs();
    }
    // A new rate (Hz) for the effect, which then starts from silence; a rate that is not a
    // finite positive number is ignored (false): the effect keeps its rate.
    bool set_sample_rate(float rate);
    // keep_alive: what an abandoned worker may still touch (see JobRunner::stop). False when
    // the worker had to be abandoned. Idempotent.
    bool shut_down(const JobRunner::KeepAlive& keep_alive = {});

    // ------------------------------------------------------------ audio thread
    // Before and after the DSP object processes a block: the MIDI ports' block frame.
    void begin_block();
    void end_block();
    // The host tempo step of the block: a new valid tempo goes to the effect and to the
    // format's tempo_passed. True when one was passed.
    bool pass_host_tempo();

    // ------------------------------------------------------------ command path
    bool set_param(int index, float value, std::int32_t prio) override;
    std::int32_t notify_host(int index, float value) override;
    void load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                      bool tell_host) override;

    // ------------------------------------------------------------ jobs
    // The DSP object's host services (start_bkg_job, stop_bkg_job): its own job joins the
    // jobs (0), or -1 without one or while it runs.
    std::int32_t start_dsp_job();
    void stop_dsp_job() { _jobs.stop_dsp_job(); }
    // One pass of every job on the caller's thread (a front end without a worker).
    void run_jobs() { _jobs.run_pass(); }

    // ------------------------------------------------------------ parts
    DspInterface& use_dsp() { return *_dsp; }
    const DspInterface& use_dsp() const { return *_dsp; }
    GuiInterface* use_gui() { return _gui.get(); }
    MidiMgr* use_midi_mgr() { return _midi_mgr.get(); }
    ProgramStore& use_programs() { return _programs; }
    // The order in which the host sees the parameters.
    ParamReorder& use_param_reorder() { return _reorder; }
    // The effect's side of the editor channel, and the channel an editor in this process uses
    // (its host services hand it out). Not the audio thread.
    EditorChannelService& use_editor_service() { return *_editor_service; }
    EditorChannelInterface& use_editor_channel() { return *_editor_channel; }
    // Who makes the plug-in and what it is called, as the DSP object answers now.
    ProductIdentity get_identity() const { return ProductIdentity::of(*_dsp); }
    // The editor's preference key path for this identity (see EditorPreferences.h), made the
    // toolkit's; the adapter calls it before it opens the editor's window.
    void apply_editor_preferences() const;
    int get_nbr_param() const { return _nbr_param; }
    bool hides_params() const { return _hide_params; }
    bool is_param_index(int index) const { return index >= 0 && index < _nbr_param; }
    float get_last_host_tempo() const { return _last_host_tempo; }

private:
    static std::unique_ptr<DspInterface> check_dsp(std::unique_ptr<DspInterface> dsp);
    void init_dsp();
    void init_rest();

    std::unique_ptr<DspInterface> _dsp;
    std::unique_ptr<GuiInterface> _gui;
    FrontEndFormatInterface& _format;
    int _nbr_param;
    bool _hide_params;
    ProgramStore _programs;
    ParamReorder _reorder;

    // Destroyed in the reverse order: the selector before its components, the manager last.
    std::unique_ptr<MidiMgr> _midi_mgr;
    std::vector<std::unique_ptr<MidiDevSelCompInterface>> _midi_device_comps;
    std::unique_ptr<MidiDevSelDispatcher> _midi_dispatcher;
    std::unique_ptr<EditorChannelService> _editor_service;
    std::unique_ptr<InProcessEditorChannel> _editor_channel;

    std::unique_ptr<BkgInterface> _dsp_job;
    JobRunner _jobs;
    float _last_host_tempo = 0.0f;
    bool _shut_down = false;
};

} // namespace plugkit
