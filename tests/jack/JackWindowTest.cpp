// The JACK application's window under a private X server: a fixed 512 × 384 top-level window
// titled after the effect shows the headless face, a real pointer drag turns a knob and the
// output follows it, closing the window ends the application with its state saved, the knobs
// read the pointer as the "MouseCompatibility" preference says, and the window takes twice
// the size at Xft.dpi 192 or with --scale 2.

#include "tests/e2e/E2eEnvironment.h"
#include "tests/jack/JackTestRig.h"
#include "tests/support/x11/XvfbServer.h"

#include "felinade/FelinadeDsp.h"
#include "felinade/editor/GuiEffect.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "plugkit/jack/JackAppOptions.h"
#include "sys/PersistentKeyList.h"
#include "widgetry/window/HeadlessWindow.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace jack_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Index = felinade::FelinadeDsp::ParamIndex;

constexpr int face_width = 512;
constexpr int face_height = 384;
constexpr auto settle_limit = 10s;
constexpr const char* title = "Felinade";

// Polls every 10 ms. done is asked before the clock is read, so a condition that already holds
// returns without a sleep; the limit is looked at only between calls, so a done that blocks is not
// cut short. With a limit of 0 the condition still gets at least one try.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = settle_limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The mapped top-level window of that title, or 0.
Window find_window(Display* display, const char* name) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only the direct children of the root are searched, so a window that a window manager had put
    // inside a frame of its own would not be found.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* window_name = nullptr;
            XWindowAttributes attributes{};
            // The viewable state is part of the match because a window can have its title before
            // it is mapped, and its pixels cannot be read until then. Once one child matches, the
            // loop condition ends the search.
            if (XFetchName(display, children[i], &window_name) != 0 && window_name != nullptr &&
                std::string(window_name) == name &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(window_name);
        }
        XFree(children);
    }
    return found;
}

std::size_t count_differences(const std::vector<std::uint32_t>& a,
                              const std::vector<std::uint32_t>& b) {
    // Lists of different sizes start the count at the longer size, so the result cannot be 0 for
    // them: sizes 3 and 5 with an equal start give 5, and each differing pair among the first 3
    // adds 1.
    std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

// Looks the knob up by its parameter index, not by its position in the table. A parameter without
// a knob throws, which fails the test at once instead of dragging at a wrong place.
const felinade::GuiEffect::KnobPlace& knob_of(int index) {
    for (const auto& place : felinade::GuiEffect::knob_places) {
        if (place.param_index == index) {
            return place;
        }
    }
    throw std::logic_error("no knob for that parameter");
}

// Each test gets its own JACK server and an empty home, so no state or preference passes from one
// test to the next. Within a test the home is kept, and an application started later finds what an
// earlier one saved.
class JackWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        e2e::set_local_hour(3);
        _home = std::filesystem::path(testing::TempDir()) / "felinade-jack-window";
        // The path is the same for every test and run, so what an earlier one left there has to go
        // before an application can read it. Tests that write a preset create the directory again
        // themselves.
        std::filesystem::remove_all(_home);
        e2e::set_config_home(_home.string());
        std::string reason;
        // A fatal failure here keeps the test body from running, so no test uses _display while it
        // is still null.
        ASSERT_TRUE(_server.is_running(reason)) << reason;
        _display = std::make_unique<test_support::TestDisplay>();
    }

    std::vector<std::uint32_t> screen(Window window) {
        return _display->read_pixels(window, face_width, face_height);
    }
    // The headless face for these values.
    std::vector<std::uint32_t> expected_face(const std::vector<float>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            _renderer.set_value(static_cast<int>(i), values[i]);
        }
        const widgetry::HeadlessWindow& face = _renderer.paint();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < face_height; ++y) {
            for (int x = 0; x < face_width; ++x) {
                // Rows follow one another, so pixel (10, 2) lands at 2 * 512 + 10 = 1034. The top
                // byte is cleared so that only the 24 colour bits take part in the comparison with
                // the screen.
                pixels.push_back(face.get_pixel(x, y) & 0xFFFFFFu);
            }
        }
        return pixels;
    }
    // Sends the message a window manager sends for its close button. The application handles it
    // itself and can save its state on the way out, which destroying the window or killing the
    // client from here would not allow.
    void ask_to_close(Window window) {
        Display* d = _display->get();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client has selected.
        XSendEvent(d, window, False, NoEventMask, &event);
        _display->sync();
    }

    std::filesystem::path _home;
    PrivateJackServer _server;
    // Made in SetUp and not with the fixture, because the connection can only be opened once the X
    // server is known to be there.
    std::unique_ptr<test_support::TestDisplay> _display;
    felinade::face::FaceRenderer _renderer;
};

// The loudest sample the application gives over that many blocks, with silence as its input.
float record_peak(const std::string& server, std::size_t blocks) {
    TestClients clients(server, {}, {}, blocks);
    // The -1 returned on failure would pass a check for silence, so the failure is recorded here
    // and not left to the caller's comparison.
    if (!clients.connect_to("Felinade", settle_limit)) {
        ADD_FAILURE() << "the test clients could not connect";
        return -1.0f;
    }
    std::this_thread::sleep_for(50ms);
    clients.start(0);
    // Not an ASSERT, since a fatal assertion can only stand in a function that returns void. After
    // a timeout the peak is that of the blocks recorded so far.
    EXPECT_TRUE(clients.wait_recorded(settle_limit));
    float peak = 0.0f;
    for (const auto& block : clients.get_blocks()) {
        for (std::size_t i = 0; i < block.left.size(); ++i) {
            peak = std::max({peak, std::abs(block.left[i]), std::abs(block.right[i])});
        }
    }
    return peak;
}

TEST_F(JackWindowTest, TheWindowShowsTheFaceADragTurnsAKnobAndClosingEnds) {
    // Cats that would sound often, at level 0: silence until Gauloises goes up.
    const std::vector<float> quiet_cats = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    std::filesystem::create_directories(_home);
    const std::string preset = (_home / "quiet.fxp").string();
    write_program(preset, quiet_cats);
    AppProcess app({"--server", _server.get_name(), "--load-preset", preset});
    Display* d = _display->get();
    Window window = 0;
    // The lambda stores the id it finds in window, so the wait is also the lookup. It has to poll
    // because the application starts in a process of its own.
    ASSERT_TRUE(wait_until([&] { return (window = find_window(d, title)) != 0; }))
        << "no window titled " << title;

    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(d, window, &attributes), 0);
    EXPECT_EQ(attributes.width, face_width);
    EXPECT_EQ(attributes.height, face_height);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(d, window, &hints, &supplied), 0);
    // Equal minimum and maximum sizes are how an X client asks for a window that cannot be
    // resized. The size fields count only when their flags are set, so the flags are checked
    // first.
    EXPECT_TRUE((hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0);
    EXPECT_EQ(hints.min_width, face_width);
    EXPECT_EQ(hints.max_width, face_width);
    EXPECT_EQ(hints.min_height, face_height);
    EXPECT_EQ(hints.max_height, face_height);

    const std::vector<std::uint32_t> face = expected_face(quiet_cats);
    // Polled, because a window can be mapped before its first painting is done. The match must be
    // exact; the number of differing pixels is worked out only on failure, from a new reading of
    // the screen.
    EXPECT_TRUE(wait_until([&] { return screen(window) == face; }))
        << count_differences(screen(window), face) << " pixels differ from the headless face";

    // The silence before the drag is what gives the later peak its meaning: without it, sound
    // after the drag would not prove that the knob caused it. The limit of 1e-6 is -120 dB.
    EXPECT_LT(record_peak(_server.get_name(), 40), 1e-6f);

    // A drag up on the Gauloises knob, as a user makes it: the cats are heard.
    const widgetry::Point anchor = knob_of(Index::index_gauloises).anchor;
    _display->move_to(anchor.x, anchor.y);
    _display->button(Button1, true);
    std::this_thread::sleep_for(30ms);
    for (int step = 0; step < 24; ++step) {
        // 24 steps of 4 pixels make 96 pixels, and y falls going up. At this size the whole range
        // takes 256 pixels, so Gauloises ends near 96 / 256 = 0.375, well above the 0.2 asked of
        // the saved state. The motion is relative because the application may put the pointer back
        // during the drag.
        XTestFakeRelativeMotionEvent(d, 0, -4, CurrentTime);
        _display->sync();
        std::this_thread::sleep_for(15ms);
    }
    _display->button(Button1, false);
    EXPECT_TRUE(wait_until([&] { return screen(window) != face; })) << "the knob never turned";
    // 1e-4 is -80 dB, a hundred times the limit for silence. The recording is five times as long
    // as the silent one, which gives the cats more time to be heard.
    EXPECT_GT(record_peak(_server.get_name(), 200), 1e-4f);

    ask_to_close(window);
    // The exit has to be awaited before the state is read, since the application saves it while it
    // ends.
    EXPECT_EQ(app.wait_for_exit(settle_limit), static_cast<int>(plugkit::JackExitCode::ok));
    EXPECT_EQ(find_window(d, title), 0u);
    // The effect took the knob's value: it is in the state saved at the end.
    const std::vector<float> saved = read_program_values(state_path(_home.string()));
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(felinade::FelinadeDsp::nbr_params));
    EXPECT_GT(saved[Index::index_gauloises], 0.2f);
    // The drag must not touch its neighbours. Exact comparison works here, as 0 and 1 are stored
    // without rounding.
    for (int i :
         {Index::index_bof, Index::index_nuke, Index::index_oignons, Index::index_vin_rouge}) {
        EXPECT_EQ(saved[static_cast<std::size_t>(i)], quiet_cats[static_cast<std::size_t>(i)])
            << "parameter " << i;
    }
}

// "MouseCompatibility" below the maker's key: 1 lets the pointer travel with the drag; 0 (also
// what a missing value means, and what is then written) keeps it where the drag began.
TEST_F(JackWindowTest, TheKnobsReadThePointerAsTheMousePreferenceSays) {
    // Both cases use the same home, so the order matters: the first run leaves a stored "0"
    // behind, and a case for the missing value could not come after it.
    const struct {
        const char* stored; // null: no value
        bool pointer_travels;
        const char* kept;
    } cases[] = {{nullptr, false, "0"}, {"1", true, "1"}}; // a fresh home first
    constexpr int steps = 24;
    constexpr int step_px = 4;
    const widgetry::Point anchor = knob_of(Index::index_gauloises).anchor;
    Display* d = _display->get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "no value");
        sys::PersistentKeyList keys("Quarnix", true);
        if (c.stored != nullptr) {
            keys.write_value("MouseCompatibility", c.stored);
        }
        AppProcess app({"--server", _server.get_name()});
        Window window = 0;
        ASSERT_TRUE(wait_until([&] { return (window = find_window(d, title)) != 0; }));
        const std::vector<std::uint32_t> before = screen(window);
        _display->move_to(anchor.x, anchor.y);
        _display->button(Button1, true);
        std::this_thread::sleep_for(30ms);
        for (int step = 0; step < steps; ++step) {
            XTestFakeRelativeMotionEvent(d, 0, -step_px, CurrentTime);
            _display->sync();
            std::this_thread::sleep_for(15ms);
        }
        EXPECT_TRUE(wait_until([&] { return screen(window) != before; })) << "no turn";
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int window_x = 0;
        int window_y = 0;
        unsigned mask = 0;
        // Asked while the button is still down, so that the answer is the pointer's place during
        // the drag and not where it may be put after the release.
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &window_x, &window_y, &mask);
        _display->button(Button1, false);
        // The drag covers 24 * 4 = 96 pixels. A travelling pointer ends about 96 above the anchor
        // and a kept one close to it, so the limit halfway, 48 above, separates the two with room
        // on both sides. y is relative to the root, and comparing it with the anchor relies on the
        // window standing at the root's origin.
        if (c.pointer_travels) {
            EXPECT_LT(y, anchor.y - steps * step_px / 2) << "the pointer went with the drag";
        } else {
            EXPECT_GT(y, anchor.y - steps * step_px / 2) << "the pointer was kept in place";
        }
        ask_to_close(window);
        EXPECT_EQ(app.wait_for_exit(settle_limit), static_cast<int>(plugkit::JackExitCode::ok));
        std::string kept;
        // Read after the exit, when the application has had its chance to write. The first case
        // must now find the default stored, the second its own value unchanged.
        EXPECT_EQ(keys.read_value("MouseCompatibility", kept), 0);
        EXPECT_EQ(kept, c.kept);
    }
}

// The face's size: the desktop's Xft.dpi when the command line says nothing (192: twice the
// size), --scale when it does. At twice the size a knob's whole range takes 512 pixels of drag:
// 512 pixels from 0 take Gauloises to 1, 256 pixels to a half.
TEST_F(JackWindowTest, TheWindowFollowsXftDpiOrTheScaleOption) {
    // A knob's range is 256 pixels at scale 1 and 512 at scale 2, hence 512 / 512 = 1, 128 / 256 =
    // 0.5 and 256 / 512 = 0.5. In the second case the option must win over the resource: at scale
    // 2 the same 128 pixels would give only 0.25.
    const struct {
        const char* resources; // null: none
        std::vector<std::string> options;
        int scale;
        int drag_px;
        float value_after;
    } cases[] = {
        {"Xft.dpi: 192\n", {}, 2, 512, 1.0f},
        {"Xft.dpi: 192\n", {"--scale", "1"}, 1, 128, 0.5f},
        {nullptr, {"--scale", "2"}, 2, 256, 0.5f},
    };
    std::filesystem::create_directories(_home);
    const std::string preset = (_home / "at-zero.fxp").string();
    // Loaded in every case, so that each drag begins at 0 although the home still holds the state
    // saved by the case before.
    write_program(preset, std::vector<float>(felinade::FelinadeDsp::nbr_params, 0.0f));
    Display* d = _display->get();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.resources != nullptr ? c.resources : "no Xft.dpi ")
                                        << c.options.size() << " options");
        // Declared before the application, so it is destroyed after it and the resource object
        // lives as long as the process that reads it. Skipping leaves the whole test, later cases
        // included.
        std::optional<test_support::ScopedXResources> resources;
        if (c.resources != nullptr) {
            resources.emplace(c.resources);
            if (!resources->get_failure().empty()) {
                GTEST_SKIP() << resources->get_failure();
            }
        }
        std::vector<std::string> args = {"--server", _server.get_name(), "--load-preset", preset};
        args.insert(args.end(), c.options.begin(), c.options.end());
        AppProcess app(args);
        Window window = 0;
        ASSERT_TRUE(wait_until([&] { return (window = find_window(d, title)) != 0; }));
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(d, window, &attributes), 0);
        EXPECT_EQ(attributes.width, face_width * c.scale);
        EXPECT_EQ(attributes.height, face_height * c.scale);

        // The face for the preset's values, drawn for the scale, before the drag begins.
        felinade::face::FaceRenderer renderer(c.scale);
        for (int i = 0; i < felinade::FelinadeDsp::nbr_params; ++i) {
            renderer.set_value(i, 0.0f);
        }
        const widgetry::HeadlessWindow& face = renderer.paint();
        std::vector<std::uint32_t> expected;
        for (const std::uint32_t pixel : face.get_framebuffer()) {
            expected.push_back(pixel & 0xFFFFFFu);
        }
        const auto whole_window = [&] {
            return _display->read_pixels(window, face_width * c.scale, face_height * c.scale);
        };
        EXPECT_TRUE(wait_until([&] { return whole_window() == expected; }))
            << count_differences(whole_window(), expected) << " pixels differ from the face";

        const widgetry::Point anchor = knob_of(Index::index_gauloises).anchor;
        // Anchors are given for the face at scale 1, so the pointer's target grows with the
        // window: a knob at (100, 200) is taken at (200, 400) at scale 2.
        _display->move_to(anchor.x * c.scale, anchor.y * c.scale);
        _display->button(Button1, true);
        std::this_thread::sleep_for(30ms);
        constexpr int step_px = 8;
        // Every drag_px is a multiple of 8, so the loop covers the distance exactly: 64, 16 and 32
        // steps. No mouse preference is stored in this home, so the pointer is kept in place and
        // the drag can be longer than the room above the knob.
        for (int moved = 0; moved < c.drag_px; moved += step_px) {
            XTestFakeRelativeMotionEvent(d, 0, -step_px, CurrentTime);
            _display->sync();
            std::this_thread::sleep_for(15ms);
        }
        _display->button(Button1, false);
        EXPECT_TRUE(wait_until([&] { return whole_window() != expected; })) << "no turn";
        std::this_thread::sleep_for(2s); // the glide after the release comes to rest
        ask_to_close(window);
        EXPECT_EQ(app.wait_for_exit(settle_limit), static_cast<int>(plugkit::JackExitCode::ok));
        const std::vector<float> saved = read_program_values(state_path(_home.string()));
        ASSERT_EQ(saved.size(), static_cast<std::size_t>(felinade::FelinadeDsp::nbr_params));
        // The tolerance is about 10 pixels of drag at scale 2 and 5 at scale 1, where a single
        // lost step, 8 / 256 = 0.031, already fails.
        EXPECT_NEAR(saved[Index::index_gauloises], c.value_after, 0.02f);
    }
}

} // namespace
} // namespace jack_test
