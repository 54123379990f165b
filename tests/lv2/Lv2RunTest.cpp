// The LV2 adapter in process, built from the same sources as the bundle's DSP binary, so that
// the test sees every allocation it makes: run() is hard real-time capable.
#include "felinade/lv2/FelinadeLv2Recipe.h"
#include "tests/e2e/E2eEnvironment.h"
#include "tests/support/AllocationCounter.h"

#include <lv2/atom/forge.h>
#include <lv2/log/log.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double rate = 44100.0;
constexpr std::uint32_t block = 256;
constexpr std::uint32_t first_control = 4;
constexpr std::uint32_t nbr_controls = 6;
constexpr std::uint32_t control_port = 10;
constexpr std::uint32_t notify_port = 11;

struct UridTable {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{
        this, [](LV2_URID_Map_Handle handle, const char* uri) {
            auto& table = static_cast<UridTable*>(handle)->ids;
            return table.emplace(uri, static_cast<LV2_URID>(table.size() + 1)).first->second;
        }};
};

// What the plug-in wrote through the host's log:log.
std::vector<std::string> logged;

int log_line(LV2_Log_Handle /*handle*/, LV2_URID /*type*/, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    logged.emplace_back(text);
    return 0;
}

// A rate the effect does not run at gets no instance, and one line through the host's log
// (or the debug output without one) says why, instead of an effect timed for 44.1 kHz.
TEST(Lv2RunTest, RatesOutsideOneKilohertzTo768KilohertzAreRefused) {
    e2e::set_config_home(FELINADE_LV2_RUN_WORK_DIR);
    UridTable urids;
    LV2_Log_Log log{nullptr, log_line, nullptr};
    const LV2_Feature map_feature{LV2_URID__map, &urids.map};
    const LV2_Feature log_feature{LV2_LOG__log, &log};
    const LV2_Feature* const with_log[] = {&map_feature, &log_feature, nullptr};
    const LV2_Feature* const without_log[] = {&map_feature, nullptr};
    const LV2_Descriptor* descriptor =
        plugkit::Lv2Entry<felinade::FelinadeDsp, felinade::lv2_recipe>::get_descriptor();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double refused : {1.0, 999.0, 768001.0, 1e7, 0.0, -44100.0, nan, inf, -inf}) {
        logged.clear();
        EXPECT_EQ(descriptor->instantiate(descriptor, refused, "/nowhere/", with_log), nullptr)
            << refused;
        ASSERT_EQ(logged.size(), 1u) << refused;
        EXPECT_NE(logged[0].find("Cannot run at"), std::string::npos) << logged[0];
        testing::internal::CaptureStderr();
        EXPECT_EQ(descriptor->instantiate(descriptor, refused, "/nowhere/", without_log), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot run at"), std::string::npos);
    }
    for (const double accepted : {1000.0, 768000.0}) {
        LV2_Handle plugin = descriptor->instantiate(descriptor, accepted, "/nowhere/", with_log);
        EXPECT_NE(plugin, nullptr) << accepted;
        if (plugin != nullptr) {
            descriptor->cleanup(plugin);
        }
    }
}

TEST(Lv2RunTest, RunNeverAllocatesWhateverTheBlockCarries) {
    e2e::set_local_hour(9);
    e2e::set_config_home(FELINADE_LV2_RUN_WORK_DIR); // no developer's settings
    UridTable urids;
    const LV2_Feature map_feature{LV2_URID__map, &urids.map};
    const LV2_Feature* const features[] = {&map_feature, nullptr};
    const LV2_Descriptor* descriptor =
        plugkit::Lv2Entry<felinade::FelinadeDsp, felinade::lv2_recipe>::get_descriptor();
    LV2_Handle plugin = descriptor->instantiate(descriptor, rate, "/nowhere/", features);
    ASSERT_NE(plugin, nullptr);

    std::vector<float> in(block, 0.25f), left(block), right(block);
    std::array<float, nbr_controls> controls = {120.0f, 30.0f, 100.0f, 0.0f, 100.0f, 60.0f};
    alignas(8) std::array<std::uint8_t, 4096> atom_in{};
    alignas(8) std::array<std::uint8_t, 4096> atom_out{};
    descriptor->connect_port(plugin, 0, in.data());
    descriptor->connect_port(plugin, 1, in.data());
    descriptor->connect_port(plugin, 2, left.data());
    descriptor->connect_port(plugin, 3, right.data());
    for (std::uint32_t i = 0; i < nbr_controls; ++i) {
        descriptor->connect_port(plugin, first_control + i, &controls[i]);
    }
    descriptor->connect_port(plugin, control_port, atom_in.data());
    descriptor->connect_port(plugin, notify_port, atom_out.data());
    descriptor->activate(plugin);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urids.map);
    const LV2_URID midi = urids.map.map(&urids, LV2_MIDI__MidiEvent);
    const LV2_URID position = urids.map.map(&urids, LV2_TIME__Position);
    const LV2_URID bpm = urids.map.map(&urids, LV2_TIME__beatsPerMinute);
    const LV2_URID patch_get = urids.map.map(&urids, LV2_PATCH__Get);
    const auto run = [&](int n) {
        // Every block: an NRPN, a tempo, a patch:Get and a moved port.
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_set_buffer(&forge, atom_in.data(), atom_in.size());
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        const std::uint8_t nrpn[][3] = {{0xB0, 99, 0}, {0xB0, 98, 5}, {0xB0, 6, 64}, {0xB0, 38, 0}};
        for (const auto& message : nrpn) {
            lv2_atom_forge_frame_time(&forge, 10);
            lv2_atom_forge_atom(&forge, 3, midi);
            lv2_atom_forge_write(&forge, message, 3);
        }
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 20);
        lv2_atom_forge_object(&forge, &object, 0, position);
        lv2_atom_forge_key(&forge, bpm);
        lv2_atom_forge_float(&forge, 100.0f + static_cast<float>(n));
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_frame_time(&forge, 30);
        lv2_atom_forge_object(&forge, &object, 0, patch_get);
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_pop(&forge, &sequence);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(atom_out.data());
        out->atom.size = static_cast<std::uint32_t>(atom_out.size() - sizeof(LV2_Atom));
        controls[2] = static_cast<float>(n % 100);
        descriptor->run(plugin, block);
    };
    for (int n = 0; n < 20; ++n) {
        run(n); // the effect's first patterns and voices
    }
    const test_support::AllocationCounter counter;
    for (int n = 20; n < 400; ++n) {
        run(n);
    }
    EXPECT_EQ(counter.get_count(), 0u);
    descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
}

} // namespace
