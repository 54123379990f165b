// The CLAP adapter in process, built from the same sources as Felinade.clap (its entry linked
// into the test program), so that the test sees every allocation it makes: process and flush
// are hard real-time capable whatever a block carries.
#include "plugkit/clap/ClapAbi.h"
#include "plugkit/clap/ClapPlugin.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/frontend/EditorChannelInterface.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/e2e/E2eEnvironment.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The entry of Felinade.clap, linked in.
extern "C" const plugkit::clap::PluginEntry clap_entry;

namespace {

namespace clap = plugkit::clap;
constexpr std::uint32_t block = 256;

// A local hour with sound and an empty preference folder, before any instance starts: the
// options a test changes stay its own.
struct FreshEnvironment {
    FreshEnvironment() {
        std::error_code ignored; // a folder that is not there yet is fine
        std::filesystem::remove_all(FELINADE_CLAP_PROCESS_WORK_DIR, ignored);
        e2e::set_local_hour(9);
        e2e::set_config_home(FELINADE_CLAP_PROCESS_WORK_DIR);
    }
};

TEST(ClapProcessTest, ProcessAndFlushNeverAllocateWhateverTheBlockCarries) {
    const FreshEnvironment environment; // no developer's settings
    const clap_test::ClapFile file(clap_entry, "/nowhere/Felinade.clap");
    ASSERT_TRUE(file.is_ready());
    clap_test::TestHost host;
    clap_test::ClapInstance plugin(file, host);
    ASSERT_TRUE(plugin.is_valid());
    ASSERT_TRUE(plugin.activate(44100.0, block));
    ASSERT_TRUE(plugin.start_processing());

    // Every block: values inside the block, one out of order, a NaN, a tempo change in the
    // block and a transport, an NRPN on the note port; the host hears of what moved.
    const clap::Id bof = plugin.find_param("Bof");
    const clap::Id gauloises = plugin.find_param("Gauloises");
    std::vector<clap_test::EventList> lists(8);
    for (std::size_t k = 0; k < lists.size(); ++k) {
        clap_test::EventList& events = lists[k];
        events.add_param(0, plugin.find_param("Oignons"), 1.0);
        events.add_param(17, gauloises, 0.1 * static_cast<double>(k));
        events.add_param(5, bof, NAN);
        events.add_transport(100, clap::transport_flag::has_tempo, 90.0 + static_cast<double>(k));
        events.add_nrpn(120, 0, 5, 1000 * static_cast<int>(k));
        events.add_param(block - 1, bof, 0.5);
    }
    clap::EventTransport transport{};
    transport.header = {sizeof(transport), 0, clap::core_event_space, clap::event_type::transport,
                        0};
    transport.flags = clap::transport_flag::has_tempo;
    std::vector<float> in(block, 0.25f), left(block), right(block);
    const auto run = [&](int n) {
        transport.tempo = 100.0 + n % 7;
        plugin.process({in.data(), in.data()}, {left.data(), right.data()}, block,
                       &lists[static_cast<std::size_t>(n) % lists.size()], &transport);
        plugin.flush(&lists[static_cast<std::size_t>(n + 3) % lists.size()]);
    };
    for (int n = 0; n < 20; ++n) {
        run(n); // the effect's first patterns and voices
    }
    plugin.take_out_events();
    const test_support::AllocationCounter counter;
    for (int n = 20; n < 400; ++n) {
        run(n);
    }
    EXPECT_EQ(counter.get_count(), 0u);
    EXPECT_TRUE(std::isfinite(left[0]));
}

// An instance of the linked-in entry, processing, with the adapter behind it at hand.
struct InProcess {
    FreshEnvironment environment;
    clap_test::ClapFile file{clap_entry, "/nowhere/Felinade.clap"};
    clap_test::TestHost host;
    clap_test::ClapInstance plugin{file, host};
    plugkit::ClapPlugin* adapter = nullptr;
    std::vector<float> in = std::vector<float>(block, 0.0f);
    std::vector<float> left = std::vector<float>(block);
    std::vector<float> right = std::vector<float>(block);

    InProcess() {
        EXPECT_TRUE(plugin.is_valid());
        EXPECT_TRUE(plugin.activate(44100.0, block));
        EXPECT_TRUE(plugin.start_processing());
        adapter = plugkit::ClapPlugin::from(plugin.use_plugin());
    }
    std::vector<clap_test::OutEvent> run(const clap_test::EventList& events) {
        plugin.process({in.data(), in.data()}, {left.data(), right.data()}, block, &events);
        return plugin.take_out_events();
    }
};

TEST(ClapProcessTest, TheNotePortReachesLearnAndTheControlMap) {
    InProcess p;
    ASSERT_NE(p.adapter, nullptr);
    plugkit::EditorChannelInterface& channel = p.adapter->use_core().use_editor_channel();
    const clap::Id gauloises = p.plugin.find_param("Gauloises");

    // The face asks to learn Gauloises; the next controller moved binds to it and moves it
    // (one controller: with "Autobind Mode" on, learning would follow every controller).
    channel.set_autobind_mode(false);
    channel.start_learning(static_cast<std::int32_t>(gauloises));
    clap_test::EventList cc;
    cc.add_midi(40, 0xB0, 7, 100);
    p.run(cc);
    EXPECT_NEAR(*p.plugin.param_value(gauloises), (100 << 7) / 16383.0, 1e-6);
    channel.poll();
    EXPECT_EQ(channel.use_state().learn_target, -1) << "learned";
    clap_test::EventList again;
    again.add_midi(0, 0xB0, 7, 20);
    const auto told = p.run(again);
    EXPECT_NEAR(*p.plugin.param_value(gauloises), (20 << 7) / 16383.0, 1e-6);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().param_id, gauloises);
    // Its NRPN no longer drives it; the others keep theirs.
    clap_test::EventList nrpn;
    nrpn.add_nrpn(0, 0, static_cast<int>(gauloises), 16383);
    nrpn.add_nrpn(0, 0, static_cast<int>(p.plugin.find_param("Bof")), 16383);
    p.run(nrpn);
    EXPECT_NEAR(*p.plugin.param_value(gauloises), (20 << 7) / 16383.0, 1e-6);
    EXPECT_EQ(*p.plugin.param_value(p.plugin.find_param("Bof")), 1.0);
}

TEST(ClapProcessTest, EchoesLeaveOnTheOutputNotePortOnceAConfigurationChoosesIt) {
    InProcess p;
    ASSERT_NE(p.adapter, nullptr);
    plugkit::FrontEndCore& core = p.adapter->use_core();
    const clap::Id bof = p.plugin.find_param("Bof");
    core.set_param_and_notify(static_cast<int>(bof), 1.0f, plugkit::priority::gui_gesture);
    const auto none = p.run({});
    EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](const clap_test::OutEvent& e) {
        return e.type == clap::event_type::midi;
    })) << "no output port by default";

    plugkit::EditorChannelInterface& channel = core.use_editor_channel();
    channel.refresh();
    const auto& names = channel.use_state().outputs.names;
    const auto host_output = std::find(names.begin(), names.end(), "VST MIDI Out interface");
    ASSERT_NE(host_output, names.end());
    channel.select_output_port(static_cast<int>(host_output - names.begin()));
    core.set_param_and_notify(static_cast<int>(bof), 0.0f, plugkit::priority::gui_gesture);
    std::vector<std::vector<std::uint8_t>> midi;
    for (const auto& event : p.run({})) {
        if (event.type == clap::event_type::midi) {
            midi.push_back(event.midi);
        }
    }
    // NRPN 1 = 0: the four controllers of the NRPN, on channel 1.
    const std::vector<std::vector<std::uint8_t>> expected{
        {0xB0, 99, 0}, {0xB0, 98, 1}, {0xB0, 6, 0}, {0xB0, 38, 0}};
    EXPECT_EQ(midi, expected);
}

} // namespace
