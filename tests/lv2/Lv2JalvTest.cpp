// MIDI learn in Debian's jalv (jalv.gtk3, its own worker, the UI in its window) on a private
// JACK server under the private X server: a right-click on a knob opens the menu and starts
// learning, a controller sent into the plug-in's control input through JACK moves the
// parameter and the knob, "Save Configuration" writes the file, and a new instance
// autoloads it. jalv's dump of the plug-in <=> UI messages shows what crossed.
#include "tests/lv2/LilvHost.h"
#include "tests/lv2/Lv2TestLayout.h"

#include "tests/jack/JackTestRig.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/x11/XvfbServer.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/MidiLearnPart.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "widgetry/window/HeadlessWindow.h"
#include "widgetry/x11/MenuX11.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

// Drives a real jalv process through X clicks and JACK MIDI, and judges the outcome from three
// things it can observe: the text jalv logs, the pixels of the face, and the saved configuration
// file. The fixture owns the JACK server, the display and the config home. The test body then
// starts jalv, finds the face window, and only after that clicks, because click positions are
// relative to the face's place on the screen. Nothing signals completion across the processes, so
// nearly every step polls with a time limit before the next one starts.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using lv2test::face_height;
using lv2test::face_width;

constexpr auto poll_interval = std::chrono::milliseconds(20);
constexpr auto start_limit = std::chrono::seconds(20);
constexpr auto settle_limit = std::chrono::seconds(5);
// Index of the parameter under test, used both to find its knob in knob_places and to set its
// value in the renderer.
constexpr int bof = 1;
constexpr int menu_row = widgetry::MenuX11::row_height;
constexpr int menu_border = 1;
// Distance from the inside top of the menu to the row to click: nine rows and two separators lie
// above it. The border is added separately in choose_from_menu.
constexpr int save_row_top = 7 * menu_row + widgetry::MenuX11::separator_height + 2 * menu_row +
                             widgetry::MenuX11::separator_height;

// Tests the condition before looking at the clock, so it is evaluated at least once and a
// condition that already holds returns without sleeping. A slow condition can overrun the limit,
// since the time is checked only between calls.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

// jalv.gtk3 as a child process, its standard output (the dump) unbuffered into a file.
class JalvProcess {
public:
    JalvProcess(const std::string& server, const std::filesystem::path& log) : _log(log) {
        // Both variables are set in the test's own process and reach jalv because environ is
        // handed to the spawn, so they must be set before it. They stay set after this object is
        // gone.
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        const std::string bundles = std::filesystem::path(FELINADE_LV2_BUNDLE).parent_path();
        setenv("LV2_PATH", bundles.c_str(), 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Must follow the open action: file actions run in order, and standard error has to copy
        // the descriptor that already points at the log.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // -d: jalv prints every message between the plug-in and the UI.
        std::vector<std::string> command = {"stdbuf", "-o0", FELINADE_JALV, "-d",
                                            lv2test::plugin_uri};
        // The pointers refer to the strings inside command, which must stay alive and unchanged
        // until the spawn returns. The array has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& part : command) {
            argv.push_back(part.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            // After a failed spawn the pid is unspecified, so -1 marks that there is no child and
            // keeps the destructor from signalling some other process.
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // Asks jalv to end, waits up to five seconds, then kills it. Either path collects the exit
    // status with waitpid, so no zombie is left behind.
    ~JalvProcess() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            if (!wait_exit(std::chrono::seconds(5))) {
                kill(_pid, SIGKILL);
                waitpid(_pid, nullptr, 0);
            }
        }
    }
    JalvProcess(const JalvProcess&) = delete;
    JalvProcess& operator=(const JalvProcess&) = delete;

    bool is_running() { return _pid > 0 && waitpid(_pid, nullptr, WNOHANG) == 0; }
    // Opens the file afresh on each call, so it returns everything jalv has written so far; an
    // empty or unopened log gives an empty string.
    std::string read_log() const {
        std::ostringstream text;
        text << std::ifstream(_log).rdbuf();
        return text.str();
    }
    // Searches the whole log since the start, so an old message matches as well as a new one. The
    // pattern is a regular expression: literal carets and dots need escaping.
    bool log_matches(const std::string& pattern) const {
        return std::regex_search(read_log(), std::regex(pattern));
    }

private:
    bool wait_exit(std::chrono::milliseconds limit) {
        return wait_until([&] { return waitpid(_pid, nullptr, WNOHANG) == _pid; }, limit);
    }

    std::filesystem::path _log;
    pid_t _pid = -1;
};

// A JACK client of the test's own that sends MIDI into a port of another client.
class MidiSender {
public:
    explicit MidiSender(const std::string& server) {
        jack_status_t status{};
        _client = jack_client_open("sender", JackServerName, &status, server.c_str());
        if (_client == nullptr) {
            return;
        }
        _port =
            jack_port_register(_client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        // The callback has to be set before the client is activated, and the port must exist by
        // then because the first cycle already uses it.
        jack_set_process_callback(_client, on_process, this);
        jack_activate(_client);
    }
    ~MidiSender() {
        if (_client != nullptr) {
            // Closing the client ends the process callback, which holds a pointer to this object,
            // before the members go away.
            jack_client_close(_client);
        }
    }
    MidiSender(const MidiSender&) = delete;
    MidiSender& operator=(const MidiSender&) = delete;

    // Retries because the target port may not be registered yet; EEXIST counts as success since
    // the connection is then already there.
    bool connect(const std::string& port) {
        return _client != nullptr && wait_until(
                                         [&] {
                                             const int result = jack_connect(
                                                 _client, jack_port_name(_port), port.c_str());
                                             return result == 0 || result == EEXIST;
                                         },
                                         settle_limit);
    }
    // Sent at the start of the next cycle.
    void send(std::array<std::uint8_t, 3> message) {
        // The message is stored before the flag is released, so the JACK thread that sees the flag
        // also sees the bytes. There is one slot: a further message may be written only once
        // is_sent() returns true.
        _message = message;
        _pending.store(true, std::memory_order_release);
    }
    bool is_sent() const { return !_pending.load(std::memory_order_acquire); }

private:
    static int on_process(jack_nframes_t frames, void* self) {
        auto& sender = *static_cast<MidiSender*>(self);
        void* buffer = jack_port_get_buffer(sender._port, frames);
        // A MIDI output buffer must be cleared in every cycle, even with nothing to send, or its
        // old contents would go out again.
        jack_midi_clear_buffer(buffer);
        if (sender._pending.load(std::memory_order_acquire)) {
            // Time 0 places the event on the first frame of the cycle. The flag drops only
            // afterwards, so is_sent() means the event has been handed to JACK.
            jack_midi_event_write(buffer, 0, sender._message.data(), sender._message.size());
            sender._pending.store(false, std::memory_order_release);
        }
        return 0;
    }

    jack_client_t* _client = nullptr;
    jack_port_t* _port = nullptr;
    std::array<std::uint8_t, 3> _message{};
    std::atomic<bool> _pending{false};
};

// Holds what must outlive jalv: the test creates its JalvProcess as a local, so the process is
// stopped before the server, display and config home are torn down.
class Lv2JalvTest : public ::testing::Test {
protected:
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        std::string reason;
        if (!server.is_running(reason)) {
            GTEST_SKIP() << reason;
        }
        display = std::make_unique<test_support::TestDisplay>();
        ASSERT_TRUE(display->has_xtest());
    }

    // The deepest mapped window of the face's size below window, and its place on the screen.
    bool find_face(Window window) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display->get(), window, &root, &parent, &children, &count) == 0) {
            return false;
        }
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            // Descends before testing the child itself, so an inner window of the right size wins
            // over an outer one of the same size.
            found = find_face(children[i]);
            XWindowAttributes attributes{};
            if (!found && XGetWindowAttributes(display->get(), children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && attributes.width == face_width &&
                attributes.height == face_height) {
                Window child = 0;
                // Translates the window's own corner into root coordinates, which click() later
                // adds to positions on the face. The result goes stale if the window moves.
                XTranslateCoordinates(display->get(), children[i], root, 0, 0, &face_origin.x,
                                      &face_origin.y, &child);
                face = children[i];
                found = true;
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // Takes a point in face coordinates; find_face must have succeeded first, since it sets
    // face_origin.
    void click(widgetry::Point p, unsigned button) {
        display->move_to(face_origin.x + p.x, face_origin.y + p.y);
        display->button(button, true);
        display->button(button, false);
        display->sync();
    }
    void choose_from_menu(widgetry::Point p, int row_top) {
        click(p, Button3);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The menu's corner is taken to be at p, so this aims 20 pixels inside the border and at
        // half the height of the row. With row_top 0 that is the middle of the first row.
        click({p.x + menu_border + 20, p.y + menu_border + row_top + menu_row / 2}, Button1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The face above the status line shows Bof at value and every other control at 0, as jalv
    // starts the ports at their defaults.
    bool face_shows_bof(float value) {
        for (int i = 0; i < static_cast<int>(lv2test::nbr_controls); ++i) {
            renderer.set_value(i, i == bof ? value : 0.0f);
        }
        const widgetry::HeadlessWindow& expected = renderer.paint();
        const std::vector<std::uint32_t> pixels =
            display->read_pixels(face, face_width, face_height);
        std::size_t differing = 0;
        for (int y = 0; y < felinade::MidiLearnPart::status_area.y0; ++y) {
            for (int x = 0; x < face_width; ++x) {
                differing += pixels[static_cast<std::size_t>(y * face_width + x)] !=
                                     (expected.get_pixel(x, y) & 0xFFFFFFu)
                                 ? 1
                                 : 0;
            }
        }
        return differing < 16;
    }

    test_support::ScopedConfigHome home;
    jack_test::PrivateJackServer server;
    std::unique_ptr<test_support::TestDisplay> display;
    Window face = 0;
    widgetry::Point face_origin{};
    felinade::face::FaceRenderer renderer;
};

TEST_F(Lv2JalvTest, LearnFromTheFaceInJalvThenSaveAndAutoload) {
    JalvProcess jalv(server.get_name(), home.root() / "jalv.log");
    ASSERT_TRUE(
        wait_until([&] { return find_face(DefaultRootWindow(display->get())); }, start_limit))
        << "no face in jalv's window:\n"
        << jalv.read_log();
    // The plug-in told the UI, through jalv, that it has MIDI control.
    ASSERT_TRUE(
        wait_until([&] { return jalv.log_matches("felinade#midiControl> true"); }, settle_limit))
        << jalv.read_log();

    const felinade::GuiEffect::KnobPlace* place = nullptr;
    for (const auto& p : felinade::GuiEffect::knob_places) {
        // Keeps the matching entry, or leaves the pointer null if no knob has this index, which
        // the assertion below catches.
        place = p.param_index == bof ? &p : place;
    }
    ASSERT_NE(place, nullptr);
    choose_from_menu(place->anchor, 0);
    EXPECT_TRUE(wait_until(
        [&] { return jalv.log_matches("felinade#learnTarget> \"1\"\\^\\^xsd:int"); }, settle_limit))
        << "the plug-in never confirmed learning:\n"
        << jalv.read_log();

    MidiSender sender(server.get_name());
    ASSERT_TRUE(sender.connect("Felinade:control"));
    // A control change on the first MIDI channel: controller 7, value 127. Widened to 14 bits that
    // is 127 * 128 = 16256 of 16383, or about 99.22 percent, hence the 99.2 looked for in the log.
    sender.send({0xB0, 7, 127});
    EXPECT_TRUE(wait_until(
        [&] { return jalv.log_matches("felinade#bof> ;\\s*patch:value \"99\\.2"); }, settle_limit))
        << "controller 7 did not move Bof:\n"
        << jalv.read_log();
    click({200, 40}, Button1); // ends learning
    // The renderer takes a fraction where the log shows a percentage, so the same value is about
    // 0.9922 here.
    EXPECT_TRUE(wait_until([&] { return face_shows_bof(16256.0f / 16383.0f); }, settle_limit))
        << "the knob does not show the learned value";

    choose_from_menu({200, 40}, save_row_top);
    const std::filesystem::path file = home.config() / "Quarnix" / "Felinade" / "Felinade.conf";
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(file); }, settle_limit))
        << jalv.read_log();
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_NE(text.str().find("id_1 = cc_7"), std::string::npos) << text.str();

    // A new instance autoloads it.
    lv2test::LilvHost host(FELINADE_LV2_BUNDLE);
    // This instance runs inside the test process through lilv, without jalv or JACK, so the saved
    // file is its only source for the binding.
    lv2test::Lv2Instance second(host, 48000.0);
    ASSERT_TRUE(second.is_valid());
    std::vector<float> silence(256, 0.0f), out(256);
    // Queued before the only block that is run, so the binding must already be in place by then
    // for the controller to move the parameter.
    second.add_midi(0, {0xB0, 7, 127});
    second.run(silence.data(), silence.data(), out.data(), out.data(), 256);
    EXPECT_FLOAT_EQ(second.get_told_values()[host.map(std::string(lv2test::plugin_uri) + "#bof")],
                    16256.0f / 16383.0f * 100.0f);
}

} // namespace
