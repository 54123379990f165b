// The module at work: state, the priorities of the parameter sources, determinism, the daily
// silence and hosts that behave oddly.
#include "tests/e2e/ModuleFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace e2e {
namespace {

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;
using Clock = std::chrono::steady_clock;

// With the default bindings these indices are also the NRPN numbers that drive the parameters,
// which is why the tests pass them to send_nrpn as well.
constexpr int vin_rouge = 5;
constexpr int oignons = 4;
// Full scale of a controller pair: 127 * 128 + 127. A 14-bit value divided by this gives the
// normalized parameter value.
constexpr float max_14bit = 16383.0f;

// Moves the parameters away from the 0 they start at, so that a state which was not carried over
// shows up. A failed ASSERT leaves only this helper; the calling test goes on.
void set_texts(vst2host::HostedEffect& plugin) {
    const struct {
        const char* name;
        const char* text;
    } settings[] = {{"Tempo", "97"},          {"Bof", "30"},     {"Gauloises", "80"},
                    {"Nuclear Power", "OUI"}, {"Oignons", "45"}, {"Vin Rouge", "75"}};
    for (const auto& s : settings) {
        ASSERT_TRUE(plugin.string_to_parameter(plugin.find_param(s.name), s.text)) << s.name;
    }
}

std::vector<float> all_params(vst2host::HostedEffect& plugin) {
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(plugin.get_nbr_params()));
    for (int i = 0; i < plugin.get_nbr_params(); ++i) {
        values.push_back(plugin.get_parameter(i));
    }
    return values;
}

void send_nrpn(vst2host::HostedEffect& plugin, int number, int value) {
    vst2host::MidiEventList list;
    list.add_nrpn(0, 0, number, value);
    EXPECT_EQ(plugin.send_midi(list), 1);
}

// Compares bit patterns rather than values, so 0.0 and -0.0 count as different and a NaN equals an
// identical NaN. The sizes are compared first, which keeps memcmp from reading past the shorter
// vector.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

using StateTest = ModuleTest;

TEST_F(StateTest, BankAndPresetChunksCarryEveryParameterToAnotherInstance) {
    const auto source = make_plugin();
    set_texts(*source);
    const std::vector<float> expected = all_params(*source);
    for (bool preset : {false, true}) {
        SCOPED_TRACE(preset ? "preset" : "bank");
        const std::vector<std::uint8_t> chunk = source->get_chunk(preset);
        ASSERT_FALSE(chunk.empty());
        // A new target for each kind of chunk, so that the preset round cannot pass on values left
        // by the bank round.
        const auto target = make_plugin();
        EXPECT_TRUE(target->set_chunk(chunk, preset));
        EXPECT_EQ(all_params(*target), expected);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(target->get_param_display(i), source->get_param_display(i));
        }
    }
}

TEST_F(StateTest, TruncatedChunkIsRefusedAndChangesNothing) {
    const auto source = make_plugin();
    set_texts(*source);
    for (bool preset : {false, true}) {
        std::vector<std::uint8_t> chunk = source->get_chunk(preset);
        // Half of a real chunk keeps a genuine beginning, so the refusal has to come from noticing
        // the missing rest.
        chunk.resize(chunk.size() / 2);
        const auto target = make_plugin();
        EXPECT_FALSE(target->set_chunk(chunk, preset));
        // A new instance has all six parameters at 0, so six zeros mean that nothing was applied
        // before the chunk was refused.
        EXPECT_EQ(all_params(*target), std::vector<float>(6, 0.0f));
        EXPECT_FALSE(target->set_chunk({}, preset));
    }
}

TEST_F(StateTest, ChunkSurvivesSuspendAndResume) {
    const auto plugin = make_plugin();
    set_texts(*plugin);
    const std::vector<std::uint8_t> before = plugin->get_chunk(false);
    plugin->resume();
    plugin->suspend();
    // The chunks are compared byte for byte, which covers whatever the state holds besides the
    // parameters.
    EXPECT_EQ(plugin->get_chunk(false), before);
}

using PriorityTest = ModuleTest;

TEST_F(PriorityTest, MidiOverridesTheHostAtOnceAndTheHostWinsBackAfterTheHold) {
    const auto plugin = make_plugin();
    plugin->set_parameter(vin_rouge, 0.25f);
    EXPECT_FLOAT_EQ(plugin->get_parameter(vin_rouge), 0.25f);

    // 12287 / 16383 is about 0.75, far from both the 0.25 set before and the 0.1 the host tries
    // next, so each reading shows which source won.
    const int value = 12287;
    send_nrpn(*plugin, vin_rouge, value);
    // Taken after the message was delivered, so the time measured from here can come out slightly
    // shorter than the real hold; the 400 ms bound below leaves room for that.
    const auto midi_time = Clock::now();
    EXPECT_NEAR(plugin->get_parameter(vin_rouge), value / max_14bit, 1e-6);

    // Host automation is refused while the controller's claim holds ...
    plugin->set_parameter(vin_rouge, 0.1f);
    EXPECT_NEAR(plugin->get_parameter(vin_rouge), value / max_14bit, 1e-6);
    // ... and taken once it has lapsed, about half a second after the controller's change.
    const auto deadline = midi_time + std::chrono::seconds(5);
    // The request is repeated every 20 ms because the one refused above is not expected to take
    // effect later by itself. The deadline keeps a claim that never lapses from hanging the test.
    while (plugin->get_parameter(vin_rouge) != 0.1f && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plugin->set_parameter(vin_rouge, 0.1f);
    }
    EXPECT_FLOAT_EQ(plugin->get_parameter(vin_rouge), 0.1f);
    // The lower bound catches a claim that lapses too early, which the loop alone would accept.
    EXPECT_GE(Clock::now() - midi_time, std::chrono::milliseconds(400));

    // Other parameters are not claimed by that controller.
    plugin->set_parameter(oignons, 0.3f);
    EXPECT_FLOAT_EQ(plugin->get_parameter(oignons), 0.3f);
}

TEST_F(PriorityTest, EachDefaultNrpnDrivesItsParameter) {
    const auto plugin = make_plugin();
    for (int i = 0; i < 6; ++i) {
        // 16383 is full scale, so each parameter must reach exactly 1.
        send_nrpn(*plugin, i, 16383);
        EXPECT_FLOAT_EQ(plugin->get_parameter(i), 1.0f) << "NRPN " << i;
    }
    // NRPN 6 and above reach the effect's extra controls, never a parameter.
    const auto fresh = make_plugin();
    // Both go to an instance whose parameters are still 0, so a stray binding would show as a
    // nonzero value.
    send_nrpn(*fresh, 6, 16383);
    send_nrpn(*fresh, 40, 16383);
    EXPECT_EQ(all_params(*fresh), std::vector<float>(6, 0.0f));
}

TEST_F(PriorityTest, ControllerBoundByTheAutoloadedConfigurationDrivesItsParameter) {
    // The autoload keys and the file a user would have set up for the plug-in.
    const std::string home = work_folder("autoload-home");
    const std::string file = home + "/felinade.conf";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the plug-in is created. The same holds for the two key files below.
    std::ofstream(file)
        << "Felinade_config_section = { midi = { control_map = { id_5 = cc_7 } } }\n";
    const std::string keys = home + "/Quarnix/Felinade/Autoload";
    std::filesystem::create_directories(keys);
    std::ofstream(keys + "/LatestConfigAutoload") << "1";
    std::ofstream(keys + "/LatestConfigFile") << file;
    // Must come before make_plugin: the keys have to be in place when the instance looks for its
    // configuration.
    set_config_home(home);

    const auto plugin = make_plugin();
    vst2host::MidiEventList list;
    list.add_cc(0, 0, 7, 127);
    plugin->send_midi(list);
    // A 7-bit controller fills only the upper seven bits: 127 * 128 is 16256, so the top of its
    // travel gives about 0.992 and not 1.
    EXPECT_FLOAT_EQ(plugin->get_parameter(vin_rouge), 16256.0f / max_14bit);
    // The file replaced NRPN 5's binding.
    send_nrpn(*plugin, vin_rouge, 0);
    // Had NRPN 5 still been bound, its value 0 would have pulled the parameter down to 0.
    EXPECT_FLOAT_EQ(plugin->get_parameter(vin_rouge), 16256.0f / max_14bit);
    // A program from the host (priority 200) takes the parameter back at once.
    const auto fresh = make_plugin();
    // The preset of an untouched instance holds 0 for this parameter. It is sent right after the
    // controller's change, without waiting for the hold to lapse as plain automation has to.
    EXPECT_TRUE(plugin->set_chunk(fresh->get_chunk(true), true));
    EXPECT_EQ(plugin->get_parameter(vin_rouge), 0.0f);
}

#ifndef _WIN32
// An autoload that names a FIFO, a device or a huge file: the module loads at once, on its
// defaults (a FIFO used to hang the host's scan, /dev/zero to eat its memory). The keys are
// files here; the Windows host has its registry case in RegistrySettingsTest.
TEST_F(PriorityTest, AnAutoloadOfAnythingButASmallRegularFileLoadsTheDefaults) {
    const std::string home = work_folder("autoload-odd-home");
    const std::string keys = home + "/Quarnix/Felinade/Autoload";
    std::filesystem::create_directories(keys);
    const std::string fifo = home + "/fifo.conf";
    // mkfifo fails when the path exists, so a FIFO left by an earlier run has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = home + "/huge.conf";
    // The text starts with a valid binding and is then padded with 2 MiB of spaces, so if the file
    // were read in spite of its size, controller 7 would move the parameter and the check below
    // would fail.
    std::ofstream(huge) << "Felinade_config_section = { midi = { control_map = { id_5 = cc_7 } } }"
                        << std::string(std::size_t{2} * 1024 * 1024, ' ');
    std::ofstream(keys + "/LatestConfigAutoload") << "1";
    set_config_home(home);
    for (const std::string& file : {fifo, std::string("/dev/zero"), huge}) {
        std::ofstream(keys + "/LatestConfigFile", std::ios::trunc) << file;
        const auto plugin = make_plugin();
        ASSERT_NE(plugin, nullptr) << file;
        vst2host::MidiEventList list;
        list.add_cc(0, 0, 7, 127);
        plugin->send_midi(list);
        // The two checks together identify the defaults: controller 7 drives nothing, while NRPN 5
        // still drives its parameter, the reverse of what the configuration in the huge file would
        // give.
        EXPECT_EQ(plugin->get_parameter(vin_rouge), 0.0f) << file;
        send_nrpn(*plugin, vin_rouge, 16383);
        EXPECT_EQ(plugin->get_parameter(vin_rouge), 1.0f) << file;
    }
}
#endif

using RenderTest = ModuleTest;

TEST_F(RenderTest, TwoInstancesCreatedAlikeRenderIdenticalBits) {
    const auto first = make_plugin();
    const auto second = make_plugin();
    Rendered out[2];
    int k = 0;
    // Both instances get the same calls in the same order, one after the other, so any difference
    // must come from state that is not set alike at creation or is shared between them.
    for (auto* plugin : {first.get(), second.get()}) {
        make_audible(*plugin);
        send_nrpn(*plugin, 3, 16383);
        out[k++] = render_noise(*plugin, 3 * static_cast<int>(test_rate));
    }
    // Two silent outputs would also be identical, so the comparison means something only if there
    // was sound.
    EXPECT_GT(out[0].peak(), 0.0f);
    EXPECT_TRUE(same_bits(out[0].left, out[1].left));
    EXPECT_TRUE(same_bits(out[0].right, out[1].right));
}

TEST_F(RenderTest, SilentFromNoonToTwoLocalTimeAndAudibleOutside) {
    const struct {
        int hour;
        bool silent;
    } cases[] = {{11, false}, {12, true}, {hour_of_silence, true}, {14, false}};
    // set_local_hour sets the clock to half past the hour, so the cases run at 11:30, 12:30 and
    // 14:30 besides hour_of_silence, and a slow run does not drift over noon or two o'clock.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        // The zone only affects plug-ins created afterwards, hence a new instance for each case.
        set_local_hour(c.hour);
        const auto plugin = make_plugin();
        make_audible(*plugin);
        const Rendered out = render_noise(*plugin, static_cast<int>(test_rate));
        // Silence means samples of exactly zero, not merely a low level.
        EXPECT_EQ(out.peak() == 0.0f, c.silent) << "peak " << out.peak();
    }
}

TEST_F(RenderTest, AsksTheHostForTimeAndPinsOnEveryBlock) {
    const auto plugin = make_plugin();
    // Four blocks, so at least four time requests are expected below; more are allowed.
    render_noise(*plugin, 4 * test_block);
    std::size_t time_requests = 0;
    bool asked_right_in = false, asked_right_out = false;
    for (const auto& call : plugin->get_calls()) {
        if (call.opcode == static_cast<std::int32_t>(HostOp::get_time)) {
            ++time_requests;
            // The value of a time request is the set of fields the plug-in wants, and the tempo
            // must be among them.
            EXPECT_EQ(call.value & plugkit::vst2::time_flag::tempo_valid,
                      plugkit::vst2::time_flag::tempo_valid);
        }
        // Index 1 is the right channel; the value tells the direction, 0 for an input and anything
        // else for an output.
        if (call.opcode == static_cast<std::int32_t>(HostOp::pin_connected) && call.index == 1) {
            (call.value == 0 ? asked_right_in : asked_right_out) = true;
        }
    }
    EXPECT_GE(time_requests, 4u);
    EXPECT_TRUE(asked_right_in);
    EXPECT_TRUE(asked_right_out);
}

using TempoTest = ModuleTest;

TEST_F(TempoTest, TempoFollowsTheHostsValidTempoFoldedIntoRange) {
    const struct {
        std::optional<double> host_tempo;
        const char* display; // after a block; "97" was set from outside first
    } cases[] = {{150.0, "150.000"},
                 {30.0, "60.000"},
                 {500.0, "125.000"},
                 {239.9, "239.900"},
                 {std::nullopt, "97.000"}};
    // Folding doubles or halves the tempo until it fits: 30 becomes 60, and 500 goes through 250
    // to 125. 150 and 239.9 are in range already and stay as they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        vst2host::HostConfig config;
        config.tempo = c.host_tempo;
        const auto plugin = make_plugin(config);
        ASSERT_TRUE(plugin->string_to_parameter(0, "97"));
        // The host's tempo is picked up during processing, so a block has to run before the
        // display is read.
        render_noise(*plugin, test_block);
        EXPECT_EQ(plugin->get_param_display(0), c.display);
        // A value from outside does not override the host's tempo.
        plugin->set_parameter(0, 0.9f);
        render_noise(*plugin, test_block);
        // Without a host tempo the outside value counts: 0.9 on a scale from 60 to 240 is 60 + 0.9
        // * 180 = 222.
        EXPECT_EQ(plugin->get_param_display(0), c.host_tempo ? c.display : "222.000");
    }
}

using OddHostTest = ModuleTest;

TEST_F(OddHostTest, EveryBlockSizeFromOneFrameTo8192) {
    // The sizes include a single frame, odd lengths and both neighbours of 256, where splitting a
    // block into fixed pieces would most easily go wrong.
    for (int block : {1, 7, 255, 256, 257, 1000, 4096, 8192}) {
        SCOPED_TRACE(block);
        const auto plugin = make_plugin();
        plugin->set_block_size(block);
        make_audible(*plugin);
        const Rendered out = render_noise(*plugin, 16384, block);
        EXPECT_TRUE(out.all_finite());
        EXPECT_GT(out.peak(), 0.0f);
    }
}

TEST_F(OddHostTest, SampleRateChangesBetweenSuspendAndResume) {
    const auto plugin = make_plugin();
    make_audible(*plugin);
    for (double rate : {44100.0, 22050.0, 96000.0, 192000.0, 8000.0, 48000.0}) {
        SCOPED_TRACE(rate);
        // The rate changes only while the plug-in is suspended, the order a VST 2 host keeps, and
        // the same instance goes through all the rates so that leftovers of one could disturb the
        // next.
        plugin->suspend();
        plugin->set_sample_rate(rate);
        plugin->resume();
        // A quarter of a second at each rate: 11025 frames at 44100, 2000 at 8000.
        const Rendered out = render_noise(*plugin, static_cast<int>(rate / 4));
        EXPECT_TRUE(out.all_finite());
        EXPECT_GT(out.peak(), 0.0f);
    }
}

TEST_F(OddHostTest, RepeatedSuspendAndResumeWhileRendering) {
    const auto plugin = make_plugin();
    make_audible(*plugin);
    for (int round = 0; round < 8; ++round) {
        EXPECT_TRUE(render_noise(*plugin, 3000, 300).all_finite());
        plugin->suspend();
        // Only even rounds resume here, so after an odd one the next render_noise is given an
        // instance that was just suspended.
        if (round % 2 == 0) {
            plugin->resume();
        }
    }
}

TEST_F(OddHostTest, NoTimeTempoZeroInfiniteOrNanAndHostileRates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        bool gives_time;
        std::optional<double> tempo;
        double rate;
    } hosts[] = {
        {"no time", false, std::nullopt, test_rate},
        {"no tempo", true, std::nullopt, test_rate},
        {"tempo 0", true, 0.0, test_rate},
        {"tempo inf", true, inf, test_rate},
        {"tempo NaN", true, nan, test_rate},
        {"tempo 1e9", true, 1e9, test_rate},
        {"tempo -120", true, -120.0, test_rate},
        {"rate 0", true, 120.0, 0.0},
        {"rate NaN", true, 120.0, nan},
        {"rate 1", true, 120.0, 1.0},
    };
    for (const auto& h : hosts) {
        SCOPED_TRACE(h.what);
        vst2host::HostConfig config;
        config.gives_time = h.gives_time;
        config.tempo = h.tempo;
        const auto plugin = make_plugin(config);
        // Set after creation, so the odd rates reach an instance that already exists.
        plugin->set_sample_rate(h.rate);
        make_audible(*plugin);
        for (int i = 0; i < 6; ++i) {
            // NaN passes through a clamp built on plain comparisons, so each parameter gets one.
            plugin->set_parameter(i, std::nanf(""));
        }
        // Only finite output is asked for; with such tempos and rates the test makes no claim
        // about the level.
        EXPECT_TRUE(render_noise(*plugin, 8192).all_finite());
        for (int i = 0; i < 6; ++i) {
            const float v = plugin->get_parameter(i);
            // A comparison with NaN is false, so this range check also fails for a parameter that
            // kept the NaN.
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << i;
        }
    }
}

// The host's dispatcher thread reads and writes parameters and state while its audio thread
// processes and automates: the thread sanitizer build of this test finds any field the two
// share without an atomic or a hand-over.
TEST_F(OddHostTest, DispatcherRequestsBesideProcessingShareNoFieldUnsafely) {
    const auto plugin = make_plugin();
    make_audible(*plugin);
    plugin->resume();
    std::atomic<bool> done{false};
    std::thread dispatcher([&] {
        // Runs until the processing loop below is finished, so the requests overlap the blocks for
        // as long as possible.
        for (int round = 0; !done.load(); ++round) {
            const int index = round % 6;
            // Steps through 0, 0.1 and so on up to 1, while the remainder by 6 visits each
            // parameter in turn.
            plugin->set_parameter(index, static_cast<float>(round % 11) / 10.0f);
            EXPECT_FALSE(plugin->get_param_display(index).empty());
            EXPECT_FALSE(plugin->get_chunk(round % 2 == 0).empty());
            plugin->string_to_parameter(index, "50");
            plugin->get_parameter(index);
        }
    });
    std::vector<float> left(64), right(64), out_left(64), out_right(64);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {out_left.data(), out_right.data()};
    for (int block = 0; block < 2000; ++block) {
        // Automation also comes from the processing thread, so both threads write the same
        // parameters.
        plugin->set_parameter(block % 6, static_cast<float>(block % 7) / 6.0f);
        // One more sample is set in each block, so after 64 blocks the left input is a constant
        // 0.5. The buffers belong to this thread alone; the two threads share only the plug-in and
        // the flag.
        left[static_cast<std::size_t>(block % 64)] = 0.5f;
        plugin->process(inputs, outputs, 64);
    }
    // Must be set before the join, which would otherwise wait forever for the dispatcher's loop.
    done = true;
    dispatcher.join();
    // The values depend on how the threads interleave, so only their being finite can be checked.
    EXPECT_TRUE(std::isfinite(out_left[0]) && std::isfinite(out_right[0]));
}

// Without a usable preference folder the module still loads and works on its defaults.
// (Every test's set-up points XDG_CONFIG_HOME at a folder of its own again.)
TEST_F(OddHostTest, LoadsWithoutAUsablePreferenceFolder) {
    for (const UnusableConfig how : {UnusableConfig::no_home, UnusableConfig::file_in_place}) {
        SCOPED_TRACE(how == UnusableConfig::no_home ? "no HOME" : "a file in place of the folder");
        // The folder is spoilt before the instance is created, since that is when the module has
        // to cope without it.
        make_config_home_unusable(how, work_folder("spoilt-config"));
        const auto plugin = make_plugin();
        ASSERT_NE(plugin, nullptr);
        make_audible(*plugin);
        EXPECT_GT(render_noise(*plugin, 8192).peak(), 0.0f);
    }
}

TEST_F(OddHostTest, EmptyAndZeroFrameRequestsAreHarmless) {
    const auto plugin = make_plugin();
    plugin->resume();
    // With no frames to process, the null channel pointers must not be read.
    float* none[] = {nullptr, nullptr};
    plugin->process(none, none, 0);
    vst2host::MidiEventList empty;
    EXPECT_EQ(plugin->send_midi(empty), 1);
    vst2host::MidiEventList odd;
    // Three messages in one go: 3 bytes for the note, 3 for the pitch bend and 2 for the program
    // change, which has a single data byte.
    ASSERT_TRUE(odd.add_bytes(0, std::vector<std::uint8_t>{0x90, 60, 100, 0xE0, 0, 64, 0xC0, 5}));
    EXPECT_EQ(plugin->send_midi(odd), 1);
    // A length of 16 with no data behind it must be refused rather than read.
    EXPECT_EQ(plugin->dispatch(EffOp::set_chunk, 0, 16, nullptr), 0);
    // There is no place to hand the chunk's address to, so the answer is a size of 0.
    EXPECT_EQ(plugin->dispatch(EffOp::get_chunk, 0, 0, nullptr), 0);
    // By VST 2 convention a null text only asks whether the parameter can be set from text; 1
    // means yes.
    EXPECT_EQ(plugin->dispatch(EffOp::string_to_parameter, 5, 0, nullptr), 1);
    EXPECT_EQ(plugin->dispatch(static_cast<EffOp>(79)), 0);
    // The same instance must still process properly after all the requests above.
    EXPECT_TRUE(render_noise(*plugin, 1024).all_finite());
}

} // namespace
} // namespace e2e
