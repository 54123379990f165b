/*
 * Drives a real Vst2Plugin through the function pointers of its effect record, with recording
 * fakes on both sides. Calls from a test go through Rig into the record; what the plug-in sends
 * back ends up in FakeHost's call list or FakeGui's change list, which the test then inspects.
 * FakeHostDsp answers the DSP object's time queries from fields the test can set. Time moves only
 * when the test advances the manual clock that Rig installs.
 */
#pragma once

// A host, host services and an editor object made for driving Vst2Plugin through its effect
// record the way a host does, with the clock in the test's hands.

#include "../StandInDsp.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/HostDspInterface.h"
#include "plugkit/HostTimeInfo.h"
#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/programs/BankManager.h"
#include "plugkit/vst2/Vst2Plugin.h"
#include "sys/ManualClock.h"

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace test_support {

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;

// The host: records every callback; answers a few queries. Thread-safe.
class FakeHost {
public:
    struct Call {
        HostOp op;
        std::int32_t index;
        std::intptr_t value;
        float opt;
    };

    // The static callback carries no user pointer, so it finds its object through current. Keep
    // one FakeHost alive at a time: a second would take over the calls, and destroying either
    // clears the pointer for both.
    FakeHost() { current = this; }
    ~FakeHost() { current = nullptr; }

    static std::intptr_t callback(plugkit::vst2::EffectRecord*, std::int32_t opcode,
                                  std::int32_t index, std::intptr_t value, void*, float opt) {
        return current != nullptr ? current->answer(static_cast<HostOp>(opcode), index, value, opt)
                                  : 0;
    }

    // Returns a copy in the order of arrival, so the caller can walk it while further callbacks
    // are being recorded.
    std::vector<Call> calls_of(HostOp op) const {
        std::lock_guard<std::mutex> guard(_mutex);
        std::vector<Call> found;
        for (const auto& c : _calls) {
            if (c.op == op) {
                found.push_back(c);
            }
        }
        return found;
    }
    // Takes the lock through calls_of; the mutex is not recursive, so this must not be called with
    // it held.
    std::size_t count(HostOp op) const { return calls_of(op).size(); }
    void clear() {
        std::lock_guard<std::mutex> guard(_mutex);
        _calls.clear();
    }

    std::intptr_t automatable_params = 0;

private:
    // Every opcode is recorded before the switch, including those that fall to the default answer
    // of 0, so a test can count calls the fake does not otherwise handle.
    std::intptr_t answer(HostOp op, std::int32_t index, std::intptr_t value, float opt) {
        std::lock_guard<std::mutex> guard(_mutex);
        _calls.push_back({op, index, value, opt});
        switch (op) {
        case HostOp::version:
            // VST 2.4 in the form hosts report it.
            return 2400;
        case HostOp::get_num_automatable_parameters:
            return automatable_params;
        default:
            return 0;
        }
    }

    static inline FakeHost* current = nullptr;
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

// Host services reduced to the time query the adapter makes for every block.
class FakeHostDsp : public plugkit::HostDspInterface {
public:
    std::int32_t start_up() override { return 0; }
    double get_info_double(const std::string&) const override { return 0.0; }
    void get_time_info(plugkit::HostTimeInfo& info) override {
        // With gives_time false, only no_time is written and the tempo request is left as it came.
        info.no_time = !gives_time;
        if (gives_time && info.want_tempo) {
            if (tempo_valid) {
                info.tempo = tempo;
            } else {
                // Clearing the request flag tells the caller that tempo was not filled in;
                // info.tempo keeps its former value.
                info.want_tempo = false;
            }
        }
    }
    bool is_in_connected(int, int) const override { return true; }
    bool is_out_connected(int, int) const override { return true; }
    plugkit::MidiMgr* use_midi_mgr() override { return nullptr; }
    bool can_take(int, std::int32_t) override { return false; }
    bool take(int, std::int32_t) override { return false; }
    void release(int, std::int32_t) override {}
    bool set_param_and_notify(int, float, std::int32_t) override { return false; }
    std::int32_t notify_host(int, float) override { return 1; }
    bool set_param(int, float, std::int32_t) override { return false; }
    void load_program(const plugkit::ProgramSlot&, std::int32_t) override {}
    plugkit::ParamReorder* use_param_reorder() override { return nullptr; }
    void send_bank(const plugkit::BankManager&) override {}
    std::int32_t start_bkg_job() override { return -1; }
    void stop_bkg_job() override {}
    std::string get_data_path() const override { return {}; }

    bool gives_time = true;
    bool tempo_valid = true;
    double tempo = 120.0;
};

// The editor object: records the changes shown to it.
class FakeGui : public plugkit::GuiInterface {
public:
    struct Change {
        int index;
        float value;
        std::int32_t priority;
    };

    void init() override { ++init_calls; }
    void set_default_state() override { ++default_state_calls; }
    plugkit::HostGuiInterface* get_host() const override { return nullptr; }
    void set_host(plugkit::HostGuiInterface*) override {}
    plugkit::DspInterface* get_dsp() const override { return nullptr; }
    void set_dsp(plugkit::DspInterface*) override {}
    void set_window(widgetry::WindowInterface*) override {}
    widgetry::WindowInterface* get_window() const override { return nullptr; }
    void get_size(std::int32_t& w, std::int32_t& h) const override {
        w = 512;
        h = 384;
    }
    void get_resizable_size(std::int32_t& w, std::int32_t& h) const override { get_size(w, h); }
    std::int32_t open(void*) override { return 0; }
    void close() override {}
    // The lock keeps simultaneous notifications from corrupting the vector; entries stand in order
    // of arrival.
    void param_changed(int index, float value, std::int32_t priority) override {
        std::lock_guard<std::mutex> guard(_mutex);
        changes.push_back({index, value, priority});
    }
    void bank_changed(const plugkit::BankManager&) override {}
    void tempo_changed(float) override {}

    std::vector<Change> changes;
    int init_calls = 0;
    int default_state_calls = 0;

private:
    std::mutex _mutex;
};

struct RigOptions {
    bool with_gui = true;
    bool with_midi = false;
    int nbr_programs = 1;
    // Adjusts the DSP object before the adapter exists (information keys).
    std::function<void(StandInDsp&)> configure;
};

// Assembles the objects the way the module entry does and closes the plug-in with effClose.
class Rig {
public:
    explicit Rig(const RigOptions& options = {},
                 std::vector<ParamDef> defs = effect_like_params()) {
        // The clock is already installed by the member initialisers, so setting it here gives
        // every object built below the same starting time.
        clock.set_time_ms(10000);
        dsp = new StandInDsp(std::move(defs));
        dsp->set_host(&host_dsp);
        // Runs with the host services already attached but before the adapter is constructed, so
        // the adapter sees the adjusted DSP object from the start.
        if (options.configure) {
            options.configure(*dsp);
        }
        if (options.with_gui) {
            gui = new FakeGui;
        }
        plugkit::BankManager bank;
        bank.set_nbr_programs(options.nbr_programs);
        for (int p = 0; p < options.nbr_programs; ++p) {
            // Each program starts with six zero values, whatever the number of definitions in
            // defs.
            bank.use_program(p).use_values().assign(6, 0.0f);
        }
        // Ownership of dsp and gui passes to the plug-in here. The raw members remain as views for
        // the tests and must not be deleted by the rig; without a GUI the unique_ptr is simply
        // empty.
        plugin = new plugkit::Vst2Plugin(&FakeHost::callback,
                                         std::unique_ptr<plugkit::DspInterface>(dsp),
                                         std::unique_ptr<plugkit::GuiInterface>(gui),
                                         options.with_midi ? &receiver : nullptr, bank, 0x466C6E64);
        effect = plugin->use_effect_record();
        plugin->init();
        plugin->start();
        plugin->set_program(0);
        // Drops the callbacks made during construction and start-up, so tests count only what they
        // cause themselves.
        host.clear();
    }
    // The members outlive this body, so the host, the clock and the host services still answer
    // whatever the plug-in calls while closing. A test that dispatches close itself would have it
    // sent a second time here.
    ~Rig() { dispatch(EffOp::close); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    std::intptr_t dispatch(EffOp op, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, static_cast<std::int32_t>(op), index, value, ptr, opt);
    }
    void set_parameter(std::int32_t index, float value) {
        effect->set_parameter(effect, index, value);
    }
    float get_parameter(std::int32_t index) { return effect->get_parameter(effect, index); }
    // Index 1 asks for the current program and 0 for the whole bank. The plug-in returns the size
    // and stores the address of its own buffer in data; the bytes are copied at once, so the
    // result does not depend on that buffer's lifetime. A size of zero or less gives an empty
    // vector.
    std::vector<std::uint8_t> get_chunk(bool preset) {
        void* data = nullptr;
        const auto size = dispatch(EffOp::get_chunk, preset ? 1 : 0, 0, &data);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return size > 0 ? std::vector<std::uint8_t>(bytes, bytes + size)
                        : std::vector<std::uint8_t>();
    }
    // Taking bytes by value provides a writable buffer that lives until the dispatch returns.
    std::intptr_t set_chunk(std::vector<std::uint8_t> bytes, bool preset) {
        return dispatch(EffOp::set_chunk, preset ? 1 : 0, static_cast<std::intptr_t>(bytes.size()),
                        bytes.data());
    }
    void advance_s(double seconds) {
        // Rounding matters because 1.005 * 1000.0 falls just under 1005 in binary, and truncation
        // would advance 1004 ms. Seconds must not be negative, as the unsigned cast would wrap
        // into a huge step.
        clock.advance_ms(static_cast<std::uint32_t>(std::lround(seconds * 1000.0)));
    }

    FakeHost host;
    sys::ManualClock clock;
    // Declared after clock because it refers to it: it is built later and destroyed earlier.
    sys::ScopedClock scoped_clock{clock};
    FakeHostDsp host_dsp;
    plugkit::MidiReceiverInterface receiver;
    StandInDsp* dsp = nullptr;
    FakeGui* gui = nullptr;
    plugkit::Vst2Plugin* plugin = nullptr;
    plugkit::vst2::EffectRecord* effect = nullptr;
};

} // namespace test_support
