// The MIDI manager's control map on the audio thread: a bound controller event, a learn that
// binds a new key at every event (the worst case: the whole table is walked to unbind), and
// the echo's search for a target's first key.

#include "plugkit/NeutralDspBase.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int nbr_param = 6;

class CountDsp : public plugkit::NeutralDspBase {
public:
    void exit() override {}
    int get_nbr_param() const override { return nbr_param; }
    plugkit::NormalizedParamInterface* use_param(int) override { return nullptr; }
    void get_param_values(plugkit::ProgramSlot&) const override {}
    void get_param_values_generic(plugkit::ProgramSlot&) const override {}
};

// Takes every change, as a command path with no competing source does.
class TakingCmd : public plugkit::PluginCmdInterface {
public:
    bool can_take(int, std::int32_t) override { return true; }
    bool take(int, std::int32_t) override { return true; }
    void release(int, std::int32_t) override {}
    bool set_param(int, float value, std::int32_t) override {
        benchmark::DoNotOptimize(value);
        return true;
    }
    std::int32_t notify_host(int, float) override { return 0; }
    bool set_param_and_notify(int, float, std::int32_t) override { return true; }
    void load_program(const plugkit::ProgramSlot&, std::int32_t, bool, bool) override {}
};

struct Rig {
    CountDsp dsp;
    TakingCmd cmd;
    plugkit::MidiMgr mgr;
    Rig() {
        mgr.setup(nullptr, &dsp, nullptr, &cmd);
        mgr.reset_control_map();
    }
};

void bound_controller_event(benchmark::State& state) {
    Rig rig;
    int value = 0;
    for (auto _ : state) {
        rig.mgr.apply_controller_event(plugkit::midi_key::make(99, 3), value);
        value = (value + 1) & 16383;
    }
}
BENCHMARK(bound_controller_event);

void learn_a_new_key_at_every_event(benchmark::State& state) {
    Rig rig;
    int controller = 0;
    rig.mgr.set_learn_target(2);
    for (auto _ : state) {
        rig.mgr.apply_controller_event(plugkit::midi_key::make(controller, 0), 100);
        controller = (controller + 1) % 64;
    }
}
BENCHMARK(learn_a_new_key_at_every_event);

void learn_the_same_key_again(benchmark::State& state) {
    Rig rig;
    rig.mgr.set_learn_target(2);
    for (auto _ : state) {
        rig.mgr.apply_controller_event(plugkit::midi_key::make(7, 0), 100);
    }
}
BENCHMARK(learn_the_same_key_again);

void echo_searches_the_first_key_of_a_target(benchmark::State& state) {
    Rig rig;
    rig.mgr.bind(5, 120, 0); // near the end of the table
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.mgr.find_key(5));
    }
}
BENCHMARK(echo_searches_the_first_key_of_a_target);

} // namespace
