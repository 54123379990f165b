// The CLAP adapter in process, built from the same sources as Felinade.clap (its entry linked
// into the test program), so that the test sees every allocation it makes: process and flush
// are hard real-time capable whatever a block carries.
#include "plugkit/clap/ClapAbi.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/e2e/E2eEnvironment.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The entry of Felinade.clap, linked in.
extern "C" const plugkit::clap::PluginEntry clap_entry;

namespace {

namespace clap = plugkit::clap;
constexpr std::uint32_t block = 256;

TEST(ClapProcessTest, ProcessAndFlushNeverAllocateWhateverTheBlockCarries) {
    e2e::set_local_hour(9);
    e2e::set_config_home(FELINADE_CLAP_PROCESS_WORK_DIR); // no developer's settings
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

} // namespace
