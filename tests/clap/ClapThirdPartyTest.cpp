// The test host's declarations against a third party's plug-ins: every CLAP file Debian's
// zam-plugins ships must load, activate, process and sound through it, so that a mistake the
// host shares with the project's own plug-in cannot hide.
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr double rate = 48000.0;
constexpr std::uint32_t block = 256;
// 64 blocks of 256 frames make 16384 frames, about a third of a second at 48 kHz.
constexpr int nbr_blocks = 64;
constexpr double pi = 3.14159265358979323846;

// Passing an error code makes a missing folder give an empty list instead of an exception, and the
// count check in the test then reports it. Directory order is unspecified, so sorting keeps runs
// comparable.
std::vector<std::string> find_files() {
    std::vector<std::string> files;
    const std::filesystem::path folder(FELINADE_THIRD_PARTY_CLAP_DIR);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".clap") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ClapThirdPartyTest, ZamFilesLoadProcessAndSound) {
    const std::vector<std::string> files = find_files();
    ASSERT_GE(files.size(), 10u) << "zam-plugins' CLAP files in " << FELINADE_THIRD_PARTY_CLAP_DIR;
    int sounding = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        clap_test::ClapFile file(path);
        ASSERT_TRUE(file.is_ready()) << file.get_error();
        ASSERT_GE(file.get_plugin_count(), 1u);
        const auto* descriptor = file.get_descriptor(0);
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->id, nullptr);
        EXPECT_NE(std::string(descriptor->id), "");

        clap_test::TestHost host;
        // Declared after file and host so that it is destroyed first: the plug-in's code lives in
        // the file, and it holds a pointer to the host's record.
        clap_test::ClapInstance plugin(file, host);
        ASSERT_TRUE(plugin.is_valid());
        EXPECT_FALSE(host.called_too_early);
        ASSERT_GE(plugin.get_in_channels(), 1u);
        ASSERT_GE(plugin.get_out_channels(), 1u);
        for (std::uint32_t i = 0; i < plugin.param_count(); ++i) {
            const auto info = plugin.param_info(i);
            ASSERT_TRUE(info);
            EXPECT_LE(info->min_value, info->max_value);
            EXPECT_TRUE(plugin.param_value(info->id));
        }
        // Promises the plug-in at most 256 frames a block, which is what each process call below
        // passes.
        ASSERT_TRUE(plugin.activate(rate, block));
        ASSERT_TRUE(plugin.start_processing());

        // A loud 440 Hz tone in every input channel.
        std::vector<std::vector<float>> in(plugin.get_in_channels(), std::vector<float>(block));
        std::vector<std::vector<float>> out(plugin.get_out_channels(), std::vector<float>(block));
        std::vector<const float*> in_ptrs;
        std::vector<float*> out_ptrs;
        // The pointers stay good because the channel vectors are not resized after this point.
        in_ptrs.reserve(in.size());
        out_ptrs.reserve(out.size());
        for (auto& c : in) {
            in_ptrs.push_back(c.data());
        }
        for (auto& c : out) {
            out_ptrs.push_back(c.data());
        }
        double peak = 0.0;
        bool finite = true;
        for (int b = 0; b < nbr_blocks; ++b) {
            for (std::uint32_t i = 0; i < block; ++i) {
                // Time counts on across blocks, so the sine has no jump at block edges that could
                // itself produce sound: block 1 starts at frame 256, not at 0.
                const double t = static_cast<double>(b * block + i) / rate;
                for (auto& c : in) {
                    c[i] = static_cast<float>(0.5 * std::sin(2.0 * pi * 440.0 * t));
                }
            }
            ASSERT_NE(plugin.process(in_ptrs.data(), in_ptrs.size(), out_ptrs.data(),
                                     out_ptrs.size(), block),
                      plugkit::clap::process_status::error);
            for (const auto& c : out) {
                for (const float s : c) {
                    // The flag remembers one bad sample for the rest of the run. A NaN would not
                    // show in peak, since std::max keeps its first argument when the comparison is
                    // false.
                    finite = finite && std::isfinite(s);
                    peak = std::max(peak, static_cast<double>(std::fabs(s)));
                }
            }
        }
        EXPECT_TRUE(finite);
        // The tone goes in at 0.5, so 0.01 counts a plug-in as sounding even when it lowers the
        // level by about 34 dB.
        if (peak > 0.01) {
            ++sounding;
        }
        // CLAP requires processing to stop before the plug-in is deactivated.
        plugin.stop_processing();
        plugin.deactivate();
    }
    // A gate or an effect at its defaults may hold a tone back; nearly all of them pass it.
    EXPECT_GE(sounding, static_cast<int>(files.size()) - 2);
}

} // namespace
