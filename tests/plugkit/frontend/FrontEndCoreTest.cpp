// The rules every front end shares, once, at the core: the lifecycle order, the command
// path's claims and priorities, what a change tells the editor, MIDI and the format, the
// host tempo step and the background jobs.

#include "plugkit/frontend/FrontEndCore.h"

#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelCompInterface.h"
#include "sys/ManualClock.h"
#include "tests/plugkit/StandInDsp.h"
#include "tests/plugkit/StandInHostDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace plugkit {
namespace {

using Log = std::vector<std::string>;

// Counts into the integer of the dsp that made it, so that dsp must outlive the job.
class CountingJob final : public BkgInterface {
public:
    explicit CountingJob(int& runs) : _runs(runs) {}
    void run() override { ++_runs; }

private:
    int& _runs;
};

// Starts its job in init, as the effect does.
class LoggingDsp final : public test_support::StandInDsp {
public:
    explicit LoggingDsp(Log& log) : _log(log) {}
    std::int32_t init() override {
        _log.emplace_back("dsp init");
        // Uses the host without a check, so set_host must come before start_up. The result is kept
        // for the job test: 0 for started, -1 for not started.
        job_started = host->start_bkg_job();
        return StandInDsp::init();
    }
    void restore() override { _log.emplace_back("dsp restore"); }
    void exit() override {
        _log.emplace_back("dsp exit");
        // The job is stopped before the base class exits, so it cannot run on an effect that is
        // already gone.
        host->stop_bkg_job();
        StandInDsp::exit();
    }
    void set_param_values(const ProgramSlot& program) override {
        // The name is logged before the values are applied, which places the program load among
        // the other start-up steps.
        _log.push_back("program " + program.get_name());
        StandInDsp::set_param_values(program);
    }
    void set_sample_freq(float rate) override {
        _log.push_back("rate " + std::to_string(static_cast<int>(rate)));
        StandInDsp::set_sample_freq(rate);
    }
    // Makes a new job on each call and keeps no pointer to it, so the caller has to take
    // ownership.
    BkgInterface* use_bkg_job() override { return new CountingJob(job_runs); }

    int job_runs = 0;
    std::int32_t job_started = -2;

private:
    Log& _log;
};

class LoggingGui final : public GuiInterface {
public:
    explicit LoggingGui(Log& log) : _log(log) {}
    void init() override { _log.emplace_back("gui init"); }
    void set_default_state() override { _log.emplace_back("gui face"); }
    HostGuiInterface* get_host() const override { return nullptr; }
    void set_host(HostGuiInterface* /*host*/) override {}
    DspInterface* get_dsp() const override { return nullptr; }
    void set_dsp(DspInterface* /*dsp*/) override {}
    void set_window(widgetry::WindowInterface* /*window*/) override {}
    widgetry::WindowInterface* get_window() const override { return nullptr; }
    void get_size(std::int32_t& w, std::int32_t& h) const override { w = h = 0; }
    void get_resizable_size(std::int32_t& w, std::int32_t& h) const override { w = h = 0; }
    std::int32_t open(void* /*parent*/) override { return 0; }
    void close() override { _log.emplace_back("gui close"); }
    // Keeps each call, repeats included, so the list length says how often the editor was told.
    void param_changed(int index, float value, std::int32_t /*priority*/) override {
        shown.emplace_back(index, value);
    }
    void bank_changed(const BankManager& /*bank*/) override {}
    void tempo_changed(float /*tempo*/) override {}

    std::vector<std::pair<int, float>> shown;

private:
    Log& _log;
};

// Logs only activation and release, the two steps whose place in the start and teardown order is
// checked.
class LoggingMidiPorts final : public MidiDevSelCompInterface {
public:
    explicit LoggingMidiPorts(Log& log) : _log(log) {}
    int activate_ports() override {
        _log.emplace_back("midi activate");
        return 0;
    }
    int release_ports() override {
        _log.emplace_back("midi release");
        return 0;
    }
    int scan_inputs(int /*first*/) override { return 0; }
    int scan_outputs(int /*first*/) override { return 0; }
    int open_input(int /*index*/, MidiInInterface*& /*port*/) override { return 0; }
    int open_output(int /*index*/, MidiOutInterface*& /*port*/) override { return 0; }
    int close_input() override { return 0; }
    int close_output() override { return 0; }

private:
    Log& _log;
};

// Runs nothing itself: the test runs the job it was given.
class LoggingWorker final : public BkgThreadHandlerInterface {
public:
    // The leaves flag is what stop will answer; false plays a thread that is still busy when the
    // core wants it gone.
    explicit LoggingWorker(Log& log, bool leaves = true) : _log(log), _leaves(leaves) {}
    // Borrowed, not owned. Tests call run on it themselves, which makes the background work happen
    // on the test's own thread at a chosen moment.
    void set_job(BkgInterface* given) override { job = given; }
    std::int32_t start() override {
        _log.emplace_back("worker start");
        return 0;
    }
    bool stop() override {
        _log.emplace_back("worker stop");
        return _leaves;
    }
    // Holding the pointer keeps the handed-over object alive for as long as this worker exists.
    void hand_over(std::shared_ptr<void> kept) override { keep_alive = std::move(kept); }

    BkgInterface* job = nullptr;
    std::shared_ptr<void> keep_alive;

private:
    Log& _log;
    bool _leaves;
};

// Single changes and program values go to separate lists, so a test can tell which of the two ways
// the host was told.
class RecordingFormat final : public FrontEndFormatInterface {
public:
    void tell_host(int index, float value) override { told.emplace_back(index, value); }
    void tell_host_program_value(int index, float value) override {
        program_told.emplace_back(index, value);
    }
    void program_loaded() override { ++programs_loaded; }
    void tempo_passed(float tempo) override { tempos.push_back(tempo); }

    std::vector<std::pair<int, float>> told;
    std::vector<std::pair<int, float>> program_told;
    int programs_loaded = 0;
    std::vector<float> tempos;
};

struct RigOptions {
    bool hidden = false;
    bool worker_leaves = true;
};

struct CoreRig {
    explicit CoreRig(RigOptions options = RigOptions()) {
        // Claims expire by this clock, and tests move it with advance_ms, so the half-second limit
        // can be checked to the millisecond without waiting.
        clock.set_time_ms(1'000'000);
        FrontEndParts parts;
        auto logging_dsp = std::make_unique<LoggingDsp>(log);
        // The plain pointer is taken before ownership moves into the parts. The same holds for the
        // gui and worker pointers, and none of them may be used after the core is destroyed.
        dsp = logging_dsp.get();
        // Set before the core is built, so the flag is in place whenever the core reads it.
        dsp->info_double["hide_parameters"] = options.hidden ? 1.0 : 0.0;
        parts.dsp = std::move(logging_dsp);
        {
            auto logging_gui = std::make_unique<LoggingGui>(log);
            gui = logging_gui.get();
            parts.gui = std::move(logging_gui);
        }
        parts.midi_receiver = &receiver;
        // Six zeros, one for each parameter, so a mirrored change has a place to go in program 0.
        parts.bank.use_program(0).use_values().assign(6, 0.0f);
        auto logging_worker = std::make_unique<LoggingWorker>(log, options.worker_leaves);
        worker = logging_worker.get();
        parts.worker = std::move(logging_worker);
        core = std::make_unique<FrontEndCore>(std::move(parts), format, &midi_ports);
        // The host and core need each other: the core is built first, then the host gets its
        // command path and job functions, and last the dsp gets the host. Only then may start run,
        // because the dsp's init asks the host for its job.
        host.attach(*core);
        host.start_job = [c = core.get()] { return c->start_dsp_job(); };
        host.stop_job = [c = core.get()] { c->stop_dsp_job(); };
        dsp->set_host(&host);
    }
    // The teardown writes to the log and calls the host, ports and format, so the core goes while
    // they all still exist.
    ~CoreRig() { core.reset(); }
    // The job functions and the logging objects point into this rig, so a copy would still refer
    // to the original's members.
    CoreRig(const CoreRig&) = delete;
    CoreRig& operator=(const CoreRig&) = delete;

    void start() {
        ProgramSlot first;
        first.set_name("First");
        first.use_values().assign(6, 0.0f);
        // The callback marks where the core lets the format do its own step, between the dsp's
        // init and the MIDI activation.
        core->start_up(first, 48000.0f, [this] { log.emplace_back("format step"); });
    }
    float norm(int index) const { return dsp->params[static_cast<std::size_t>(index)]->norm; }

    sys::ManualClock clock;
    sys::ScopedClock scoped_clock{clock};
    // Declared before the objects that hold a reference to it, so it outlives them.
    Log log;
    MidiReceiverInterface receiver;
    LoggingMidiPorts midi_ports{log};
    RecordingFormat format;
    test_support::StandInHostDsp host;
    LoggingDsp* dsp = nullptr;
    LoggingGui* gui = nullptr;
    LoggingWorker* worker = nullptr;
    std::unique_ptr<FrontEndCore> core;
};

// The job is requested during "dsp init", yet the worker starts last, once the program and rate
// are in place. Teardown stops the worker first, so no job runs while the editor and effect close.
TEST(FrontEndLife, StartAndTeardownRunInTheirOrder) {
    CoreRig rig;
    rig.start();
    EXPECT_EQ(rig.log, (Log{"dsp init", "format step", "midi activate", "gui init", "dsp restore",
                            "gui face", "program First", "rate 48000", "worker start"}));
    rig.log.clear();
    EXPECT_TRUE(rig.core->shut_down());
    EXPECT_EQ(rig.log, (Log{"worker stop", "gui close", "dsp exit", "midi release"}));
    rig.log.clear();
    // A second shutdown reports success again but repeats no step, and neither does destroying the
    // core.
    EXPECT_TRUE(rig.core->shut_down());
    rig.core.reset();
    EXPECT_TRUE(rig.log.empty()) << "the teardown runs once";
}

TEST(FrontEndLife, TheFirstProgramIsLoadedLikeAProgramChangeAndLeavesNoClaim) {
    CoreRig rig;
    rig.start();
    // All six are shown, even "Nuclear Power", whose default of 0 already equals the program's
    // value and needs no update.
    EXPECT_EQ(rig.gui->shown.size(), 6u) << "the editor shows every value";
    EXPECT_TRUE(rig.format.program_told.empty()) << "the host is not told";
    // A host change has low priority, so it passing at once shows that the first program left no
    // claim.
    EXPECT_TRUE(rig.core->set_param(1, 0.5f, priority::host));
}

TEST(FrontEndLife, BadRatesAreIgnored) {
    CoreRig rig;
    rig.start();
    // Zero, negative, NaN and infinite rates are refused, and the 48000 from the start stays in
    // force.
    for (const float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), HUGE_VALF}) {
        EXPECT_FALSE(rig.core->set_sample_rate(bad)) << bad;
    }
    EXPECT_EQ(rig.dsp->sample_freq, 48000.0f);
}

// ---------------------------------------------------------------- command path

TEST(FrontEndCommands, ClaimsAndPrioritiesDecideWhichChangeIsTaken) {
    // Times add up from row to row. The editor claims at 0 ms; the host is refused at 400 and 500
    // and taken at 501, so refused attempts do not prolong a claim. MIDI takes over at 501, which
    // holds the host off until its try at 1101.
    const struct Step {
        std::uint32_t after_ms;
        std::int32_t prio;
        float value;
        bool taken;
        const char* why;
    } steps[] = {
        {0, priority::gui_gesture, 0.9f, true, "the editor claims"},
        {400, priority::host, 0.1f, false, "held for half a second"},
        {100, priority::host, 0.1f, false, "exactly 0.5 s: still held"},
        {1, priority::host, 0.1f, true, "expired"},
        {0, priority::midi, 0.7f, true, "MIDI overrides host automation at once"},
        {0, priority::host, 0.3f, false, "but not the other way round"},
        {600, priority::host, 0.3f, true, "until MIDI's claim expires"},
        {0, priority::program, 0.6f, true, "a program takes at once"},
    };
    CoreRig rig;
    rig.start();
    float expected = rig.norm(2);
    for (const Step& s : steps) {
        rig.clock.advance_ms(s.after_ms);
        EXPECT_EQ(rig.core->set_param(2, s.value, s.prio), s.taken) << s.why;
        // A refused step must leave the value of the last taken one, so the expectation carries
        // over.
        expected = s.taken ? s.value : expected;
        EXPECT_FLOAT_EQ(rig.norm(2), expected) << s.why;
    }
}

TEST(FrontEndCommands, ATakenChangeIsMirroredShownAndARefusedOneTouchesNothing) {
    CoreRig rig;
    rig.start();
    rig.gui->shown.clear();
    ASSERT_TRUE(rig.core->set_param(3, 1.0f, priority::gui_gesture));
    EXPECT_EQ(rig.gui->shown.size(), 1u);
    EXPECT_EQ(rig.core->use_programs().get_copy(0).use_values()[3], 1.0f);
    // Read after the taken change, so the refused ones that follow must leave exactly this count.
    const int updates = rig.dsp->params[3]->updates;
    EXPECT_FALSE(rig.core->set_param(3, 0.0f, priority::host));
    // Index 6 is one past the last parameter. Program priority rules out a claim as the reason for
    // the refusal.
    EXPECT_FALSE(rig.core->set_param(6, 0.5f, priority::program)) << "no such parameter";
    EXPECT_FALSE(rig.core->set_param(-1, 0.5f, priority::program));
    EXPECT_EQ(rig.gui->shown.size(), 1u);
    EXPECT_EQ(rig.dsp->params[3]->updates, updates);
    EXPECT_EQ(rig.core->use_programs().get_copy(0).use_values()[3], 1.0f);
    EXPECT_TRUE(rig.format.told.empty()) << "set_param alone tells the host nothing";
}

TEST(FrontEndCommands, ValuesFromOutsideAreBroughtIntoRange) {
    CoreRig rig;
    rig.start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float default_norm = rig.dsp->params[1]->norm_default;
    const struct {
        float value;
        float expected;
    } cases[] = {{0.3f, 0.3f},      {7.0f, 1.0f},       {-2.0f, 0.0f},
                 {HUGE_VALF, 1.0f}, {-HUGE_VALF, 0.0f}, {nan, default_norm}};
    for (const auto& c : cases) {
        // Program priority takes at once, so the claim of one case cannot block the next.
        ASSERT_TRUE(rig.core->set_param(1, c.value, priority::program));
        EXPECT_EQ(rig.norm(1), c.expected) << c.value;
    }
    // NaN is replaced before the host is told, so the effect and host both end up with 0.5 / 1.0 =
    // 0.5.
    EXPECT_TRUE(rig.core->set_param_and_notify(1, nan, priority::program));
    ASSERT_FALSE(rig.format.told.empty());
    EXPECT_EQ(rig.format.told.back().second, default_norm) << "the host hears the same value";
}

TEST(FrontEndCommands, AChangeMadeInsideTheEffectIsEchoedAndToldUnlessHidden) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        CoreRig rig({.hidden = hidden});
        rig.start();
        // The call answers 1 in both runs; hiding shows only in what reaches the format.
        EXPECT_EQ(rig.core->notify_host(1, 0.5f), 1);
        ProgramSlot program;
        program.use_values().assign(6, 0.125f);
        // The first flag releases the claim after the load and the second tells the host. Here the
        // claim stays and all six values are told, unless the parameters are hidden.
        rig.core->load_program(program, priority::gui_gesture, false, true);
        EXPECT_EQ(rig.format.told.size(), hidden ? 0u : 1u);
        EXPECT_EQ(rig.format.program_told.size(), hidden ? 0u : 6u);
    }
}

TEST(FrontEndCommands, AProgramTouchesOnlyTheValuesItHasAndHoldsItsClaimUnlessReleased) {
    CoreRig rig;
    rig.start();
    // The start already loaded one program, so the count is compared with this value rather than
    // with zero.
    const int loaded = rig.format.programs_loaded;
    ProgramSlot program;
    program.set_name("Short");
    program.use_values() = {0.5f, 0.5f};
    rig.core->load_program(program, priority::gui_gesture, false, true);
    EXPECT_FLOAT_EQ(rig.norm(1), 0.5f);
    // The first program moved this parameter from 0.5 to 0, its one update; "Short" has no value
    // for index 2.
    EXPECT_EQ(rig.dsp->params[2]->updates, 1) << "the first program's load only";
    EXPECT_EQ(rig.format.program_told.size(), 2u);
    EXPECT_EQ(rig.format.programs_loaded, loaded + 1);
    EXPECT_EQ(rig.dsp->program_name, "Short");
    EXPECT_FALSE(rig.core->set_param(1, 0.0f, priority::host)) << "the editor's claim holds";

    ProgramSlot longer;
    // Nine values for six parameters: the last three have no target and must be ignored.
    longer.use_values().assign(9, 0.25f); // more values than parameters
    rig.core->load_program(longer, priority::program, true, false);
    EXPECT_FLOAT_EQ(rig.norm(5), 0.25f);
    EXPECT_EQ(rig.format.program_told.size(), 2u) << "not told";
    // The host is accepted right after the load, although a program load without release would
    // still hold the parameter.
    EXPECT_TRUE(rig.core->set_param(5, 0.5f, priority::host)) << "released";
}

// ---------------------------------------------------------------- tempo and jobs

TEST(FrontEndTempo, ANewValidTempoReachesTheEffectAndTheFormatOnce) {
    CoreRig rig;
    rig.start();
    // The repeat of 120 and the zero are dropped, so four calls give two tempos.
    for (const double tempo : {120.0, 120.0, 0.0, 135.0}) {
        rig.host.tempo = tempo;
        rig.core->pass_host_tempo();
    }
    EXPECT_EQ(rig.dsp->tempo_calls, 2);
    EXPECT_EQ(rig.format.tempos, (std::vector<float>{120.0f, 135.0f}));
}

TEST(FrontEndJobs, TheEffectsJobRunsOnTheWorkerUntilTheEffectStopsIt) {
    CoreRig rig;
    rig.start();
    EXPECT_EQ(rig.dsp->job_started, 0);
    EXPECT_EQ(rig.core->start_dsp_job(), -1) << "it already runs";
    ASSERT_NE(rig.worker->job, nullptr);
    // Run by hand on the worker's job, which passes the call on to the job the effect supplied.
    rig.worker->job->run();
    EXPECT_EQ(rig.dsp->job_runs, 1);
    rig.core->stop_dsp_job();
    // The worker still has its job after the stop, but running it no longer reaches the effect's
    // job, so the count stays at 1.
    rig.worker->job->run();
    EXPECT_EQ(rig.dsp->job_runs, 1);
}

TEST(FrontEndJobs, AWorkerThatDoesNotLeaveIsAbandonedWithWhatItUses) {
    CoreRig rig({.worker_leaves = false});
    rig.start();
    auto kept = std::make_shared<int>(7);
    // The function supplies what must stay alive, and the false result tells the caller that the
    // worker did not leave.
    EXPECT_FALSE(rig.core->shut_down([kept] { return std::shared_ptr<void>(kept); }));
    EXPECT_NE(rig.worker->keep_alive, nullptr);
    // One use is the test's own and the function's copy is gone by now, so a count above 1 means
    // the object is still held elsewhere.
    EXPECT_GT(kept.use_count(), 1) << "the worker holds what its jobs use";
    rig.worker->job->run(); // the stuck worker comes back: nothing runs any more
    EXPECT_EQ(rig.dsp->job_runs, 0);
}

} // namespace
} // namespace plugkit
