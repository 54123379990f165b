// The JACK application without its window, on a private server with the dummy driver: its
// output equals the in-process effect's for the same input and block size, MIDI through JACK
// moves a parameter, the state survives SIGTERM and SIGINT, and the bad situations end with
// their documented exit codes.

#include "tests/e2e/E2eEnvironment.h"
#include "tests/jack/JackTestRig.h"

#include "felinade/FelinadeDsp.h"
#include "plugkit/jack/JackAppOptions.h"
#include "tests/support/offline/OfflineEffect.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace jack_test {
namespace {

using namespace std::chrono_literals;
using plugkit::JackExitCode;
using Index = felinade::FelinadeDsp::ParamIndex;

constexpr auto start_limit = 10s;
constexpr auto exit_limit = 10s;
// Blocks of silence the offline effect may run before the recording begins: the
// application's start and the clients' connection (about 60 s at most).
constexpr std::size_t max_lead_in = 12000;
// The largest difference between two samples that still counts as equal. It leaves room for float
// rounding and is far too small to hide a missing or shifted block.
constexpr float rounding = 1e-5f;

int code(JackExitCode value) {
    return static_cast<int>(value);
}

// Cats heard directly and through the Beret, so that every stretch of output is its own.
const std::vector<float> busy_program = {0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.6f};

// Each test has a configuration home named after it, so one test's saved state cannot reach
// another. The server is not started in SetUp(), because some situations have to be tested without
// one.
class JackAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::set_local_hour(3); // far from the daily silence
        _home = std::filesystem::path(testing::TempDir()) /
                ("felinade-jack-" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run may have left a saved state here, which the application would restore at
        // its start instead of the defaults.
        std::filesystem::remove_all(_home);
        e2e::set_config_home(_home.string());
    }

    bool start_server() {
        _server = std::make_unique<PrivateJackServer>();
        std::string reason;
        if (!_server->is_running(reason)) {
            // An ASSERT cannot be used in a function that returns a value. The reason is recorded
            // here instead, and the caller stops the test through ASSERT_TRUE.
            ADD_FAILURE() << reason;
            return false;
        }
        return true;
    }

    std::vector<std::string> app_args(std::vector<std::string> more = {}) const {
        // Needs a started server, as its name is read here. Extra arguments follow the common
        // ones.
        std::vector<std::string> args{"--no-gui", "--server", _server->get_name()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    std::string file(const std::string& name) const { return (_home / name).string(); }

    std::filesystem::path _home;
    std::unique_ptr<PrivateJackServer> _server;
};

std::vector<float> make_input(std::size_t frames, float frequency, float phase) {
    std::vector<float> wave(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // A decaying tone with a click every 4000 frames: the Beret has something to echo.
        const float t = static_cast<float>(i) / static_cast<float>(sample_rate);
        // The envelope starts again every 4000 frames. By then it has fallen to exp(-2), about
        // 0.135, and its jump back to 1 is the click.
        wave[i] = 0.4f * std::sin(6.2831853f * frequency * t + phase) *
                  std::exp(-static_cast<float>(i % 4000) / 2000.0f);
    }
    return wave;
}

using StereoBlock = TestClients::Block;

float max_difference(const StereoBlock& a, const float* left, const float* right) {
    float worst = 0.0f;
    // Both pointers must have a full period of samples behind them. The result is the worst sample
    // of either channel, so one bad sample is enough to fail a block.
    for (int i = 0; i < period; ++i) {
        worst = std::max({worst, std::abs(a.left[static_cast<std::size_t>(i)] - left[i]),
                          std::abs(a.right[static_cast<std::size_t>(i)] - right[i])});
    }
    return worst;
}

bool is_silent(const StereoBlock& block) {
    for (int i = 0; i < period; ++i) {
        if (block.left[static_cast<std::size_t>(i)] != 0.0f) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<felinade::OfflineEffect> make_offline_effect() {
    auto effect = std::make_unique<felinade::OfflineEffect>(static_cast<float>(sample_rate));
    // The position in busy_program is the parameter's number, so this effect gets the same values
    // that the application loads from the preset written from that list.
    for (std::size_t i = 0; i < busy_program.size(); ++i) {
        effect->set_param(static_cast<int>(i), busy_program[i]);
    }
    return effect;
}

// How many blocks of silence the application had processed before the recording's first
// block: the offset at which the in-process effect, fed silence, gives the recording's lead.
long find_lead_in(const std::vector<StereoBlock>& recorded, std::size_t lead) {
    // Renders silence block by block, keeps every output, and compares the latest ones with the
    // start of the recording. The effect carries its state from block to block, so an offset can
    // only be reached by running through all the blocks before it.
    auto effect = make_offline_effect();
    std::vector<float> zeros(period, 0.0f);
    std::vector<std::array<float, 2 * period>> history;
    history.reserve(max_lead_in + lead);
    for (std::size_t b = 0; b < max_lead_in + lead; ++b) {
        std::array<float, 2 * period> out{};
        effect->render(zeros.data(), zeros.data(), out.data(), out.data() + period, period, period);
        history.push_back(out);
        // A comparison needs as many blocks as the lead has. With a lead of 40 the first one
        // happens at b = 39 and covers blocks 0 to 39; the last possible offset is max_lead_in
        // itself.
        if (b + 1 < lead) {
            continue;
        }
        const std::size_t first = b + 1 - lead;
        bool same = true;
        for (std::size_t k = 0; same && k < lead; ++k) {
            // Each candidate is dropped at its first block that differs, which keeps the search
            // over thousands of offsets short.
            same = max_difference(recorded[k], history[first + k].data(),
                                  history[first + k].data() + period) <= rounding;
        }
        if (same) {
            return static_cast<long>(first);
        }
    }
    return -1;
}

TEST_F(JackAppTest, OutputEqualsTheInProcessEffectAtThePeriodsBlockSize) {
    ASSERT_TRUE(start_server());
    write_program(file("busy.fxp"), busy_program);
    AppProcess app(app_args({"--load-preset", file("busy.fxp")}));
    constexpr std::size_t lead = 40;
    constexpr std::size_t played_blocks = 160;
    // The channels get different pitches and phases, so swapped or mixed channels cannot pass the
    // comparison.
    const std::vector<float> left = make_input(played_blocks * period, 440.0f, 0.0f);
    const std::vector<float> right = make_input(played_blocks * period, 660.0f, 1.0f);
    // Records 40 + 160 + 20 = 220 blocks: the lead used to find the offset, the blocks with input,
    // and a tail in which the effect rings out on silence.
    TestClients clients(_server->get_name(), left, right, lead + played_blocks + 20);
    ASSERT_TRUE(clients.is_open());
    ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    std::this_thread::sleep_for(100ms); // the connections reach the graph
    clients.start(lead);
    ASSERT_TRUE(clients.wait_recorded(start_limit));
    // The comparison below counts blocks. One lost in the recording would shift everything after
    // it and look like a wrong rendering.
    ASSERT_TRUE(clients.is_recording_contiguous());
    const auto& recorded = clients.get_blocks();
    std::size_t silent = 0;
    for (std::size_t k = 0; k < lead; ++k) {
        silent += is_silent(recorded[k]) ? 1 : 0;
    }
    ASSERT_LT(silent, lead) << "the lead-in must be loud enough to be found";

    const long lead_in = find_lead_in(recorded, lead);
    ASSERT_GE(lead_in, 0) << "no stretch of the in-process effect's output matches the lead-in";
    // The search has run its effect past the matching point, so a new one is brought to the
    // application's state at the start of the recording by the same number of silent blocks.
    auto effect = make_offline_effect();
    std::vector<float> zeros(period, 0.0f);
    std::array<float, 2 * period> out{};
    for (long b = 0; b < lead_in; ++b) {
        effect->render(zeros.data(), zeros.data(), out.data(), out.data() + period, period, period);
    }
    for (std::size_t k = 0; k < recorded.size(); ++k) {
        // For k below lead this unsigned subtraction wraps, but the result is then not used,
        // because playing is false. Block 40 starts at sample 0 of the input and block 199 at 159
        // periods.
        const std::size_t at = (k - lead) * period;
        const bool playing = k >= lead && k < lead + played_blocks;
        const float* in_left = playing ? left.data() + at : zeros.data();
        const float* in_right = playing ? right.data() + at : zeros.data();
        effect->render(in_left, in_right, out.data(), out.data() + period, period, period);
        ASSERT_LE(max_difference(recorded[k], out.data(), out.data() + period), rounding)
            << "block " << k << " of the recording (lead-in " << lead_in << ")";
    }
    app.send(SIGTERM);
    EXPECT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
}

// An NRPN whose number is the parameter index (the default binding), with a 14-bit value.
std::vector<std::uint8_t> nrpn(int number, int value) {
    // Four control changes on the first channel. Controllers 99 and 98 select the number and must
    // come before 6 and 38, which carry the value for it. Both are split into seven-bit halves:
    // 8192 becomes 64 and 0.
    return {0xB0, 99, static_cast<std::uint8_t>(number >> 7),
            0xB0, 98, static_cast<std::uint8_t>(number & 0x7F),
            0xB0, 6,  static_cast<std::uint8_t>(value >> 7),
            0xB0, 38, static_cast<std::uint8_t>(value & 0x7F)};
}

TEST_F(JackAppTest, MidiMovesAParameterAndTheStateSurvivesTheStopSignals) {
    ASSERT_TRUE(start_server());
    constexpr int half = 8192;
    {
        AppProcess app(app_args());
        TestClients clients(_server->get_name(), {}, {}, 0);
        // The connection can only succeed once the application's ports exist, so the message and
        // the signal below do not meet a process that is still starting.
        ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
        std::this_thread::sleep_for(100ms);
        clients.send_midi(nrpn(Index::index_gauloises, half));
        ASSERT_TRUE(clients.wait_midi_sent(start_limit));
        // Having sent the message does not mean that the application has handled it. Without the
        // pause the signal could arrive first and the old value would be saved.
        std::this_thread::sleep_for(100ms); // the application's next cycles
        app.send(SIGTERM);
        ASSERT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
    }
    const std::vector<float> saved = read_program_values(state_path(_home.string()));
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(felinade::FelinadeDsp::nbr_params));
    // The full 14-bit range ends at 16383, so the middle value is 0.50003 and not 0.5. The
    // tolerance is narrow enough to notice a division by 16384.
    EXPECT_NEAR(saved[Index::index_gauloises], half / 16383.0f, 1e-6f);
    EXPECT_EQ(saved[Index::index_bof], 0.0f);

    // The next start restores it; SIGINT saves as SIGTERM does, and into a preset as well.
    AppProcess again(app_args({"--save-preset", file("out.fxp")}));
    {
        TestClients clients(_server->get_name(), {}, {}, 0);
        ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    }
    again.send(SIGINT);
    ASSERT_EQ(again.wait_for_exit(exit_limit), code(JackExitCode::ok));
    // Compared exactly: the values have gone from the state file into the application and out
    // again into two files, and none may change on the way.
    EXPECT_EQ(read_program_values(file("out.fxp")), saved);
    EXPECT_EQ(read_program_values(state_path(_home.string())), saved);
}

// A configuration saved by a plug-in, loaded at start: it names the host's MIDI stream, which
// in the application is the JACK MIDI input, and binds a plain controller.
TEST_F(JackAppTest, ASavedConfigurationChoosesTheJackMidiInputAndItsBindings) {
    ASSERT_TRUE(start_server());
    const std::string conf = file("Felinade.conf");
    std::ofstream(conf) << "Felinade_config_section =\n{\n   midi =\n   {\n"
                           "      control_map = { id_4 = cc_7 }\n"
                           "      port_in = { name = \"VST MIDI In interface\" }\n"
                           "      port_out = { name = none }\n   }\n}\n";
    const std::filesystem::path autoload = _home / "Quarnix" / "Felinade" / "Autoload";
    std::filesystem::create_directories(autoload);
    // One file holds the path of the configuration and the other the switch for loading it at
    // start. The temporary streams close at the end of their statements, so both files are
    // complete before the application starts.
    std::ofstream(autoload / "LatestConfigFile") << conf;
    std::ofstream(autoload / "LatestConfigAutoload") << "1";

    AppProcess app(app_args());
    {
        TestClients clients(_server->get_name(), {}, {}, 0);
        ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
        std::this_thread::sleep_for(100ms);
        // Controller 7 at its highest value, 127, must bring the bound parameter to the top of its
        // range. It works only if both the binding and the input port were taken from the file.
        clients.send_midi({0xB0, 7, 127});
        ASSERT_TRUE(clients.wait_midi_sent(start_limit));
        std::this_thread::sleep_for(100ms);
    }
    app.send(SIGTERM);
    ASSERT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
    const std::vector<float> saved = read_program_values(state_path(_home.string()));
    ASSERT_FALSE(saved.empty());
    EXPECT_GT(saved[Index::index_oignons], 0.99f);
}

TEST_F(JackAppTest, TheServerGoingAwayKeepsTheStateAndEndsWithItsCode) {
    ASSERT_TRUE(start_server());
    write_program(file("busy.fxp"), busy_program);
    AppProcess app(app_args({"--load-preset", file("busy.fxp")}));
    {
        TestClients clients(_server->get_name(), {}, {}, 0);
        ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    }
    // No signal is sent here: the application has to notice the loss, save its state and exit by
    // itself. The test's clients are already closed at this point.
    _server->stop();
    EXPECT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::server_gone));
    EXPECT_EQ(read_program_values(state_path(_home.string())), busy_program);
}

// The Tempo parameter follows the transport's tempo: its normalized value is (bpm - 60) / 180.
TEST_F(JackAppTest, TheTransportsTempoIsTheHostTempoAndBadTemposAreRefused) {
    ASSERT_TRUE(start_server());
    AppProcess app(app_args());
    TestClients clients(_server->get_name(), {}, {}, 0);
    ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    ASSERT_TRUE(clients.provide_tempo(150.0));
    std::this_thread::sleep_for(150ms);
    // The rules for bad tempos are the core's (HostTempoPass); one shows the wiring.
    clients.provide_tempo(std::nan(""));
    std::this_thread::sleep_for(50ms);
    app.send(SIGTERM);
    ASSERT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
    const std::vector<float> saved = read_program_values(state_path(_home.string()));
    ASSERT_FALSE(saved.empty());
    EXPECT_NEAR(saved[Index::index_tempo], (150.0f - 60.0f) / 180.0f, 1e-6f);
}

TEST_F(JackAppTest, ConnectJoinsTheFirstCaptureAndPlaybackPorts) {
    ASSERT_TRUE(start_server());
    AppProcess app(app_args({"--connect"}));
    TestClients clients(_server->get_name(), {}, {}, 0);
    ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    const std::pair<const char*, const char*> expected[] = {
        {"Felinade:in_left", "system:capture_1"},
        {"Felinade:in_right", "system:capture_2"},
        {"Felinade:out_left", "system:playback_1"},
        {"Felinade:out_right", "system:playback_2"},
    };
    const auto is_connected = [&](const char* port, const char* physical) {
        const std::vector<std::string> connections = clients.get_connections(port);
        // Looks for the one name among all connections, as the test's own clients may be joined to
        // the same ports.
        return std::find(connections.begin(), connections.end(), physical) != connections.end();
    };
    // The application connects right after it became active.
    const auto end = std::chrono::steady_clock::now() + start_limit;
    for (const auto& [port, physical] : expected) {
        while (!is_connected(port, physical) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(is_connected(port, physical)) << port << " is not connected to " << physical;
    }
    app.send(SIGTERM);
    EXPECT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
}

TEST_F(JackAppTest, ADisplayThatCannotBeOpenedLeavesTheApplicationRunningWithoutItsWindow) {
    ASSERT_TRUE(start_server());
    const char* old_display = std::getenv("DISPLAY");
    const std::string kept = old_display != nullptr ? old_display : "";
    setenv("DISPLAY", ":65000", 1); // no server there
    // Started without --no-gui, so that the application does try to open its window. DISPLAY is
    // put back right afterwards for the tests that follow.
    AppProcess app({"--server", _server->get_name()});
    if (kept.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", kept.c_str(), 1);
    }
    {
        TestClients clients(_server->get_name(), {}, {}, 0);
        ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    }
    // The successful connection shows that the audio side came up, and this check that the failed
    // window did not end the process.
    EXPECT_FALSE(app.has_exited());
    app.send(SIGTERM);
    EXPECT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
}

TEST_F(JackAppTest, BadSituationsEndWithTheirDocumentedCodes) {
    write_program(file("saved.fxp"), busy_program);
    std::filesystem::create_directories(_home / "Quarnix" / "Felinade");
    // Puts a valid saved state in place first, so that the test can later show that a refused
    // preset has not overwritten it.
    std::filesystem::copy_file(file("saved.fxp"), state_path(_home.string()));
    std::ofstream(file("junk.fxp")) << "not a program";
    // The process id keeps the name apart from those of other test runs, so that no server answers
    // to it.
    const std::string no_server = "felinade-no-server-" + std::to_string(getpid());
    struct Case {
        std::vector<std::string> args;
        JackExitCode expected;
    };
    // These run before the test starts a server, so a missing preset, a wrong option and an option
    // without its value must each be reported without one. --version and --help count as success.
    const Case cases[] = {
        {{"--no-gui", "--server", no_server}, JackExitCode::no_server},
        {{"--no-gui", "--load-preset", file("missing.fxp")}, JackExitCode::bad_preset},
        {{"--bogus"}, JackExitCode::usage},
        {{"--server"}, JackExitCode::usage},
        {{"--scale", "3"}, JackExitCode::usage},
        {{"--scale"}, JackExitCode::usage},
        {{"--version"}, JackExitCode::ok},
        {{"--help"}, JackExitCode::ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_app(c.args, exit_limit), code(c.expected)) << c.args.front();
    }
    // A preset that is no program, on a running server, changes nothing.
    ASSERT_TRUE(start_server());
    EXPECT_EQ(run_app(app_args({"--load-preset", file("junk.fxp")}), exit_limit),
              code(JackExitCode::bad_preset));
    EXPECT_EQ(read_program_values(state_path(_home.string())), busy_program);

    // A damaged saved state is kept aside and the application starts from the defaults.
    std::filesystem::copy_file(file("junk.fxp"), state_path(_home.string()),
                               std::filesystem::copy_options::overwrite_existing);
    AppProcess app(app_args());
    {
        TestClients clients(_server->get_name(), {}, {}, 0);
        ASSERT_TRUE(clients.connect_to("Felinade", start_limit));
    }
    app.send(SIGTERM);
    EXPECT_EQ(app.wait_for_exit(exit_limit), code(JackExitCode::ok));
    // Six zeros are the defaults. The damaged file has been moved to a name of its own, so the
    // normal exit could write a fresh state without destroying it.
    EXPECT_EQ(read_program_values(state_path(_home.string())), std::vector<float>(6, 0.0f));
    EXPECT_TRUE(std::filesystem::exists(state_path(_home.string()) + ".damaged"));
}

} // namespace
} // namespace jack_test
