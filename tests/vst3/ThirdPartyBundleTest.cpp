// The test host's own declarations checked against plug-ins that someone else wrote: Debian's
// zam-plugins bundles must load, report sane classes and buses, and process noise into sound.
#include "tests/vst3/Vst3HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

using namespace vst3test; // NOLINT(google-build-using-namespace)

constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int nbr_blocks = 40;

struct ThirdParty {
    const char* bundle;
    const char* name;
};

// Plug-ins with different bus layouts: stereo reverb, mono delay, stereo compressor.
constexpr ThirdParty bundles[] = {
    {"/usr/lib/vst3/ZamVerb.vst3", "ZamVerb"},
    {"/usr/lib/vst3/ZamDelay.vst3", "ZamDelay"},
    {"/usr/lib/vst3/ZamCompX2.vst3", "ZamCompX2"},
};

TEST(ThirdPartyBundleTest, DebiansZamBundlesLoadAndTurnNoiseIntoSound) {
    for (const ThirdParty& third : bundles) {
        SCOPED_TRACE(third.bundle);
        if (!std::filesystem::exists(third.bundle)) {
            GTEST_SKIP() << "zam-plugins is not installed";
        }
        Vst3Library library(third.bundle);
        FactoryInfo factory{};
        ASSERT_EQ(library.use_factory().get_factory_info(&factory), result::ok);
        EXPECT_GT(std::strlen(factory.vendor), 0u);

        Vst3HostedPlugin plugin(library);
        EXPECT_STREQ(plugin.get_class_info().name, third.name);
        ASSERT_GE(plugin.get_in_channels(), 1);
        ASSERT_GE(plugin.get_out_channels(), 1);
        EXPECT_FALSE(plugin.get_param_infos().empty());
        ASSERT_EQ(plugin.start(rate, block), result::ok);

        std::minstd_rand random(1);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<std::vector<float>> in(static_cast<std::size_t>(plugin.get_in_channels()),
                                           std::vector<float>(block));
        std::vector<std::vector<float>> out(static_cast<std::size_t>(plugin.get_out_channels()),
                                            std::vector<float>(block));
        std::vector<float*> in_ptrs, out_ptrs;
        for (auto& c : in) {
            in_ptrs.push_back(c.data());
        }
        for (auto& c : out) {
            out_ptrs.push_back(c.data());
        }
        // Hosts hand a list for the plug-in's own parameter changes; DPF insists on one.
        ParamChanges out_changes;
        BlockInput extra;
        extra.out_changes = &out_changes;
        float peak = 0.0f;
        bool finite = true;
        for (int b = 0; b < nbr_blocks; ++b) {
            for (auto& c : in) {
                std::generate(c.begin(), c.end(), [&] { return noise(random); });
            }
            out_changes.clear();
            ASSERT_EQ(plugin.process(in_ptrs, out_ptrs, block, extra), result::ok);
            for (const auto& c : out) {
                for (float s : c) {
                    finite = finite && std::isfinite(s);
                    peak = std::max(peak, std::fabs(s));
                }
            }
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 0.01f) << "no sound came out";
        // A state round trip through the host's streams.
        const std::vector<std::uint8_t> state = plugin.get_state();
        EXPECT_EQ(plugin.set_state(state), result::ok);
    }
}

} // namespace
