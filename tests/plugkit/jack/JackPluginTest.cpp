// The JACK application's adapter without a server: the transport's tempo reaching the effect
// (and bad tempos refused), pin connections, the command path's priorities, server changes,
// the state record, and a process call that never allocates.

#include "plugkit/jack/JackPlugin.h"
#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/jack/HostDspJack.h"
#include "sys/ManualClock.h"
#include "tests/plugkit/StandInDsp.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace plugkit {
namespace {

constexpr int frames = 64;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

class JackPluginTest : public ::testing::Test {
protected:
    JackPluginTest() {
        auto owned = std::make_unique<test_support::StandInDsp>();
        dsp = owned.get();
        plugin = std::make_unique<JackPlugin>(std::move(owned), nullptr, nullptr);
        host = std::make_unique<HostDspJack>(*plugin);
        dsp->set_host(host.get());
        plugin->init_and_start(48000.0f);
    }
    ~JackPluginTest() override {
        plugin.reset(); // deletes the DSP object, which does not own its host services
    }

    void run_cycle(const JackCycle& cycle) {
        plugin->set_cycle(cycle);
        const float* inputs[2] = {_in.data(), _in.data()};
        float* outputs[2] = {_out[0].data(), _out[1].data()};
        plugin->process(inputs, outputs, frames);
    }
    static JackCycle with_tempo(double tempo, bool valid = true) {
        JackCycle cycle;
        cycle.tempo = tempo;
        cycle.tempo_valid = valid;
        return cycle;
    }

    sys::ManualClock clock;
    sys::ScopedClock clock_guard{clock};
    test_support::StandInDsp* dsp = nullptr; // owned by the plugin
    std::unique_ptr<JackPlugin> plugin;
    std::unique_ptr<HostDspJack> host;

private:
    std::array<float, frames> _in{};
    std::array<std::array<float, frames>, 2> _out{};
};

// The tempo rules themselves are the core's (HostTempoPass); here only the wiring: the cycle's
// transport tempo is the host tempo, and "can_tempo" follows the last cycle.
TEST_F(JackPluginTest, TheTransportsTempoIsTheHostTempo) {
    const struct {
        double tempo;
        bool valid;
        int calls_after;
    } cases[] = {{120.0, true, 1}, {135.0, false, 1}, {135.0, true, 2}};
    for (const auto& c : cases) {
        run_cycle(with_tempo(c.tempo, c.valid));
        EXPECT_EQ(dsp->tempo_calls, c.calls_after) << c.tempo << (c.valid ? "" : " (invalid)");
        EXPECT_EQ(host->get_info_double(info_key::can_tempo), c.valid ? 1.0 : 0.0);
    }
    EXPECT_EQ(dsp->last_tempo, 135.0f);
}

TEST_F(JackPluginTest, PinsAreConnectedAsTheCycleSays) {
    JackCycle cycle;
    cycle.in_connected[1] = false;
    cycle.out_connected[0] = false;
    plugin->set_cycle(cycle);
    EXPECT_TRUE(host->is_in_connected(0, 0));
    EXPECT_FALSE(host->is_in_connected(0, 1));
    EXPECT_FALSE(host->is_out_connected(0, 0));
    EXPECT_TRUE(host->is_out_connected(0, 1));
    EXPECT_FALSE(host->is_in_connected(1, 0));
    EXPECT_FALSE(host->is_out_connected(0, 2));
}

// The claims themselves are the core's; here only the wiring: the DSP object's host services
// reach the core's command path.
TEST_F(JackPluginTest, TheEffectsChangesGoThroughTheCoresCommandPath) {
    const int bof = 1;
    ASSERT_TRUE(host->set_param_and_notify(bof, 0.8f, priority::gui_gesture));
    EXPECT_FALSE(plugin->use_core().set_param(bof, 0.1f, priority::midi)) << "claimed";
    EXPECT_FLOAT_EQ(dsp->params[bof]->norm, 0.8f);
}

TEST_F(JackPluginTest, ServerChangesResetTheEffectAndBadRatesAreIgnored) {
    const int resets = dsp->resets;
    plugin->set_sample_rate(0.0f);
    plugin->set_sample_rate(nan);
    plugin->set_sample_rate(-44100.0f);
    EXPECT_EQ(dsp->sample_freq, 48000.0f);
    EXPECT_EQ(dsp->resets, resets);
    plugin->set_sample_rate(44100.0f);
    EXPECT_EQ(dsp->sample_freq, 44100.0f);
    plugin->set_block_size(512);
    EXPECT_EQ(dsp->resets, resets + 2);
}

TEST_F(JackPluginTest, TheStateIsTheProgramRecordAndAJunkStateChangesNothing) {
    clock.advance_ms(1000);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(
            plugin->use_core().set_param(i, 0.1f * static_cast<float>(i + 1), priority::host));
    }
    dsp->set_program_name("Live");
    const std::vector<std::uint8_t> state = plugin->get_state();
    ProgramSlot record;
    ASSERT_EQ(record.read_record(state.data(), state.size()), 0);
    EXPECT_EQ(record.get_name(), "Live");
    EXPECT_FLOAT_EQ(record.use_values()[5], 0.6f);

    const std::vector<std::uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(plugin->set_state(junk));
    EXPECT_FALSE(plugin->set_state({}));
    EXPECT_FLOAT_EQ(dsp->params[5]->norm, 0.6f);

    record.use_values().assign(6, 0.25f);
    record.use_values()[2] = nan;
    std::vector<std::uint8_t> other(record.get_size());
    record.write(other.data());
    clock.advance_ms(1000);
    ASSERT_TRUE(plugin->set_state(other));
    EXPECT_EQ(dsp->params[0]->norm, 0.25f);
    EXPECT_EQ(dsp->params[2]->norm, dsp->params[2]->norm_default);
    // A program change leaves no claim behind.
    EXPECT_TRUE(plugin->use_core().set_param(0, 0.5f, priority::host));
}

TEST_F(JackPluginTest, ProcessingNeverAllocates) {
    run_cycle(with_tempo(100.0)); // the first tempo
    const test_support::AllocationCounter counter;
    for (int n = 0; n < 100; ++n) {
        run_cycle(with_tempo(100.0 + n));
    }
    EXPECT_EQ(counter.get_count(), 0u);
}

} // namespace
} // namespace plugkit
