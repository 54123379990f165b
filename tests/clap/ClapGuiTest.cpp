// Felinade.clap's editor under a private X server, embedded as a CLAP host embeds it: in the
// host's window, its events and timers run only by the host's timer and file-descriptor calls
// (the test host drives both by hand), its changes reaching the host as gestures.
#include "tests/clap/ClapTestHost.h"
#include "tests/support/x11/XvfbServer.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "tests/support/FacePixels.h"
#include "widgetry/window/HeadlessWindow.h"

#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
namespace clap = plugkit::clap;

constexpr int face_width = 512;
constexpr int face_height = 384;
// Index of the parameter whose knob the drag test turns. It starts at 0.2, which leaves room for
// the value to rise.
constexpr int bof = 1;
constexpr auto tick = std::chrono::milliseconds(10);
// An upper limit for waiting, not a fixed delay: run_host_until returns as soon as its condition
// holds.
constexpr auto settle_limit = std::chrono::seconds(3);
// Start values, normalized, in parameter order.
constexpr float start_values[] = {0.5f, 0.2f, 0.7f, 1.0f, 0.4f, 0.9f};

// The file object is made on first use and lives until the program ends, so it is shared by all
// the tests and outlives each plug-in instance made from it.
const clap_test::ClapFile& use_file() {
    static const clap_test::ClapFile file(FELINADE_CLAP_FILE);
    return file;
}

std::size_t count_differences(const std::vector<std::uint32_t>& screen,
                              const widgetry::HeadlessWindow& face) {
    return test_support::count_face_differences(screen, face_width, face);
}

// Plays the host for one plug-in instance per test. The usual order is make_plugin(),
// open_editor(), then run_host_until(), without which nothing in the editor moves, since no other
// loop serves its timers or descriptors. Tests that take an extension away from the host do so
// before make_plugin(), so that the instance never finds it on offer.
class ClapGuiTest : public ::testing::Test {
protected:
    // The settings folder is redirected before any instance exists, so whatever looks it up later
    // gets the work folder. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        const std::filesystem::path config = FELINADE_CLAP_GUI_WORK_DIR;
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1); // no developer's settings
        _display = std::make_unique<test_support::TestDisplay>();
        ASSERT_NE(_display->get(), nullptr);
        ASSERT_TRUE(_display->has_xtest());
        ASSERT_TRUE(use_file().is_ready()) << use_file().get_error();
    }

    void make_plugin() {
        _plugin = std::make_unique<clap_test::ClapInstance>(use_file(), _host);
        ASSERT_TRUE(_plugin->is_valid());
        _gui = _plugin->find<clap::PluginGui>(clap::ext_gui);
        ASSERT_NE(_gui, nullptr);
        clap_test::EventList values;
        // The loop uses the index into start_values as the parameter id as well, so the values
        // must stay in id order. Each is spread over the parameter's own range: 0.5 lands midway
        // between its minimum and maximum.
        for (clap::Id id = 0; id < std::size(start_values); ++id) {
            const auto info = _plugin->param_info(id);
            ASSERT_TRUE(info);
            values.add_param(
                0, id, info->min_value + (info->max_value - info->min_value) * start_values[id]);
        }
        // The flush delivers the start values. Whatever the plug-in has sent by then is thrown
        // away, so that _out_events later holds only what came after the set-up.
        _plugin->flush(&values);
        _plugin->take_out_events();
    }

    // The size is asked for after create() and before set_parent(), so the host's window can be
    // made to fit before the editor goes into it.
    void open_editor() {
        const clap::Plugin* p = _plugin->use_plugin();
        ASSERT_TRUE(_gui->create(p, clap::window_api_x11, false));
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ASSERT_TRUE(_gui->get_size(p, &width, &height));
        EXPECT_EQ(width, static_cast<std::uint32_t>(face_width));
        EXPECT_EQ(height, static_cast<std::uint32_t>(face_height));
        _host_window = _display->create_host_window(face_width, face_height);
        clap::Window parent{};
        parent.api = clap::window_api_x11;
        parent.x11 = _host_window;
        ASSERT_TRUE(_gui->set_parent(p, &parent));
        ASSERT_TRUE(_gui->show(p));
    }

    // The host's main loop: its timers at every tick, its descriptors when readable.
    bool run_host_until(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = settle_limit) {
        const clap::Plugin* p = _plugin->use_plugin();
        const auto* timer = _plugin->find<clap::PluginTimerSupport>(clap::ext_timer_support);
        const auto* fds = _plugin->find<clap::PluginPosixFdSupport>(clap::ext_posix_fd_support);
        const auto deadline = Clock::now() + limit;
        while (true) {
            _display->sync();
            // A timeout of 0 only asks whether there is something to read and never blocks, so a
            // quiet connection cannot hold up the timers below.
            for (const auto& [fd, flags] : _host.fds) {
                pollfd watched{fd, POLLIN, 0};
                if (fds != nullptr && poll(&watched, 1, 0) > 0) {
                    ++_fd_calls;
                    fds->on_fd(p, fd, clap::posix_fd_flag::read);
                }
            }
            // The loop runs over a copy, because a timer callback may add or remove timers, and
            // that would change the host's list under the loop.
            for (const auto& t : std::vector<clap_test::TestHost::Timer>(_host.timers)) {
                if (_run_timers) {
                    timer->on_timer(p, t.id);
                }
            }
            // One call answers all the requests made since the last pass. The count is stored
            // before the call, so a request made during it is still seen as new on the next pass.
            if (_host.callbacks_requested > _callbacks_served) {
                _callbacks_served = _host.callbacks_requested;
                p->on_main_thread(p);
            }
            // Parameter changes come out only when the host processes or flushes. They are
            // collected over all the passes, so a test can look at the whole sequence afterwards.
            _plugin->flush();
            for (auto& event : _plugin->take_out_events()) {
                _out_events.push_back(event);
            }
            // The condition is tested after a full pass and before the deadline, so there is at
            // least one pass however short the limit. Tests that just want to let time go by give
            // a condition that is never true and ignore the false.
            if (done()) {
                return true;
            }
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(tick);
        }
    }

    // The width of the editor's window inside the host's, 0 when there is none.
    int editor_width() {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        int width = 0;
        if (XQueryTree(_display->get(), _host_window, &root, &parent, &children, &count) != 0 &&
            count > 0) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(_display->get(), children[0], &attributes);
            width = attributes.width;
        }
        // Xlib allocates the list of children and leaves it to the caller to free; it is null when
        // the window has none.
        if (children != nullptr) {
            XFree(children);
        }
        return width;
    }

    // A separate renderer paints the expected face from the same values, and the host window's
    // pixels are compared with it; 0 means the two match. Only the 512 by 384 size is covered, so
    // the test at double size checks the window's width instead.
    std::size_t differences_from_face() {
        for (std::size_t i = 0; i < std::size(start_values); ++i) {
            _renderer.set_value(static_cast<int>(i), _current[i]);
        }
        return count_differences(_display->read_pixels(_host_window, face_width, face_height),
                                 _renderer.paint());
    }

    // Members are destroyed in reverse order, so the plug-in instance goes before the host it was
    // given and before the display connection. Keep _plugin below both.
    std::unique_ptr<test_support::TestDisplay> _display;
    clap_test::TestHost _host;
    std::unique_ptr<clap_test::ClapInstance> _plugin;
    const clap::PluginGui* _gui = nullptr;
    Window _host_window = 0;
    std::vector<clap_test::OutEvent> _out_events;
    // Counts the descriptor calls made, which lets a test show that input arrived that way.
    int _fd_calls = 0;
    // Set to false, this holds back the timer calls while descriptors, callbacks and flushes go
    // on.
    bool _run_timers = true;
    int _callbacks_served = 0;
    std::vector<float> _current{std::begin(start_values), std::end(start_values)};
    felinade::face::FaceRenderer _renderer;
};

TEST_F(ClapGuiTest, EmbedsTheFaceAndRunsOnTheHostsTimerAndDescriptor) {
    make_plugin();
    const clap::Plugin* p = _plugin->use_plugin();
    EXPECT_TRUE(_gui->is_api_supported(p, "x11", false));
    EXPECT_FALSE(_gui->is_api_supported(p, "x11", true)) << "embedded only";
    EXPECT_FALSE(_gui->is_api_supported(p, "win32", false));
    const char* api = nullptr;
    // Starts as true, the opposite of the expected answer, so the check fails if the call leaves
    // it untouched.
    bool floating = true;
    ASSERT_TRUE(_gui->get_preferred_api(p, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    EXPECT_FALSE(_gui->can_resize(p));
    EXPECT_FALSE(_gui->set_scale(p, 2.0)) << "no editor yet";

    open_editor();
    ASSERT_EQ(_host.timers.size(), 1u) << "the editor's clock is the host's timer";
    ASSERT_EQ(_host.fds.size(), 1u) << "and the display connection is watched";
    EXPECT_EQ(_host.fds.begin()->second, clap::posix_fd_flag::read);
    // The face cannot be resized freely: one pixel more is refused, and adjust_size turns 700 by
    // 10 back into 512 by 384.
    EXPECT_FALSE(_gui->set_size(p, face_width + 1, face_height));
    EXPECT_TRUE(_gui->set_size(p, face_width, face_height));
    std::uint32_t w = 700;
    std::uint32_t h = 10;
    EXPECT_TRUE(_gui->adjust_size(p, &w, &h));
    EXPECT_EQ(w, static_cast<std::uint32_t>(face_width));
    EXPECT_EQ(h, static_cast<std::uint32_t>(face_height));

    // The face may need several passes before it is painted, so the comparison is repeated until
    // it matches or the time runs out.
    EXPECT_TRUE(run_host_until([&] { return differences_from_face() == 0; }))
        << differences_from_face() << " pixels differ";

    // Destroying the editor must give back its timer and descriptor, or the host would go on
    // calling for an editor that is gone.
    _gui->destroy(p);
    EXPECT_TRUE(_host.timers.empty());
    EXPECT_TRUE(_host.fds.empty());
    // A second editor in the same instance.
    open_editor();
    EXPECT_TRUE(run_host_until([&] { return differences_from_face() == 0; }));
    _gui->destroy(p);
}

TEST_F(ClapGuiTest, TheHostsScaleChoosesTheFacesSize) {
    make_plugin();
    const clap::Plugin* p = _plugin->use_plugin();
    ASSERT_TRUE(_gui->create(p, clap::window_api_x11, false));
    // There are just two sizes: 1.25 still gives 512 and 1.75 already gives 1024, with a height of
    // three quarters, 384 or 768. The rows depend on their order, since each refused scale must
    // leave the size of the row before it, 512 from 1.25.
    const struct {
        double scale;
        bool taken;
        std::uint32_t width;
    } cases[] = {{2.0, true, 1024}, {1.0, true, 512},   {1.75, true, 1024}, {1.25, true, 512},
                 {NAN, false, 512}, {-2.0, false, 512}, {0.0, false, 512},  {INFINITY, false, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(_gui->set_scale(p, c.scale), c.taken);
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        ASSERT_TRUE(_gui->get_size(p, &w, &h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.width * 3 / 4);
    }
    // Open at 2: the window has the larger size; a change while open asks the host for it.
    ASSERT_TRUE(_gui->set_scale(p, 2.0));
    _host_window = _display->create_host_window(2 * face_width, 2 * face_height);
    clap::Window parent{};
    parent.api = clap::window_api_x11;
    parent.x11 = _host_window;
    ASSERT_TRUE(_gui->set_parent(p, &parent));
    // These 50 ms of host passes give the editor time to ask for a resize; it must not, because
    // the window was made at the doubled size from the start.
    run_host_until([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(_host.resizes.empty());
    EXPECT_EQ(editor_width(), 2 * face_width);
    ASSERT_TRUE(_gui->set_scale(p, 1.0));
    // Exactly one request is expected, for the smaller size, even though the scale was set several
    // times before the window opened.
    EXPECT_EQ(_host.resizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{512, 384}}));
    _gui->destroy(p);
}

TEST_F(ClapGuiTest, ADragReachesTheHostAsOneGestureWithRisingValues) {
    make_plugin();
    open_editor();
    ASSERT_TRUE(run_host_until([&] { return differences_from_face() == 0; }));

    widgetry::Point anchor{};
    for (const auto& place : felinade::GuiEffect::knob_places) {
        if (place.param_index == bof) {
            anchor = place.anchor;
        }
    }
    // The drag's events reach the editor through the descriptor alone; the gesture's end
    // waits for the timer.
    _run_timers = false;
    _display->move_to(anchor.x, anchor.y);
    _display->button(Button1, true);
    run_host_until([] { return false; }, std::chrono::milliseconds(30));
    // Ten steps of 3 pixels move the pointer up by 30 in all. The host runs for 20 ms after each,
    // so the motion reaches the editor bit by bit instead of as one jump.
    for (int step = 0; step < 10; ++step) {
        XTestFakeRelativeMotionEvent(_display->get(), 0, -3, CurrentTime);
        run_host_until([] { return false; }, std::chrono::milliseconds(20));
    }
    _display->button(Button1, false);
    run_host_until([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_GT(_fd_calls, 0);
    ASSERT_FALSE(_out_events.empty()) << "the drag moved the knob";
    // The button is up by now, but with the timers held back the gesture has to be still open.
    EXPECT_NE(_out_events.back().type, clap::event_type::param_gesture_end);
    _run_timers = true;
    // The last event is tested, not just any, so the wait succeeds only if nothing follows the
    // gesture's end.
    const auto ended = [&] {
        return !_out_events.empty() &&
               _out_events.back().type == clap::event_type::param_gesture_end;
    };
    ASSERT_TRUE(run_host_until(ended, std::chrono::seconds(3))) << "no gesture end";
    // The loop flushes on every pass anyway, so the events alone would not show that the plug-in
    // had asked for it.
    EXPECT_GE(_host.flushes_requested, 1) << "the editor asked for a chance to tell the host";

    // Three is the least a gesture can have: its begin, one value and its end.
    ASSERT_GE(_out_events.size(), 3u);
    EXPECT_EQ(_out_events.front().type, clap::event_type::param_gesture_begin);
    // Event values are compared with the normalized start value as they are, which fits a
    // parameter whose own range runs from 0 to 1.
    double last = start_values[bof];
    for (std::size_t i = 0; i < _out_events.size(); ++i) {
        const auto& event = _out_events[i];
        EXPECT_EQ(event.param_id, static_cast<clap::Id>(bof)) << i;
        // The first and last events are the gesture's begin and end and carry no value to compare.
        // Between them, equal neighbours are allowed, and the check after the loop demands a rise
        // over the whole drag.
        if (i == 0 || i + 1 == _out_events.size()) {
            continue;
        }
        EXPECT_EQ(event.type, clap::event_type::param_value) << i;
        EXPECT_GE(event.value, last) << "value " << i;
        last = event.value;
    }
    EXPECT_GT(last, start_values[bof]);
    EXPECT_LE(last, 1.0);
    EXPECT_EQ(_plugin->param_value(bof), last) << "the effect uses what the host heard";
    _gui->destroy(_plugin->use_plugin());
}

// With neither timers nor descriptors on offer, the editor can live only on main-thread callbacks.
// It asks for one on opening, and run_host_until answers each new request on its next pass, until
// the face is complete.
TEST_F(ClapGuiTest, AHostWithoutTimersRunsTheEditorFromMainThreadCallbacks) {
    _host.offer(clap::ext_timer_support, false);
    _host.offer(clap::ext_posix_fd_support, false);
    make_plugin();
    open_editor();
    EXPECT_TRUE(_host.timers.empty());
    EXPECT_GE(_host.callbacks_requested, 1);
    EXPECT_TRUE(run_host_until([&] { return differences_from_face() == 0; }));
    _gui->destroy(_plugin->use_plugin());
    // The chain ends with the editor.
    const int requested = _host.callbacks_requested;
    // A request may still be open when the editor is destroyed. This call answers it by hand, and
    // it must not lead to another request.
    _plugin->use_plugin()->on_main_thread(_plugin->use_plugin());
    EXPECT_EQ(_host.callbacks_requested, requested);
}

TEST_F(ClapGuiTest, AHostThatCallsBackAtOnceIsNotFollowedDown) {
    _host.offer(clap::ext_timer_support, false);
    make_plugin();
    // Set only once the instance exists, since the host needs it to call back, and cleared again
    // before the editor is destroyed.
    _host.call_back_at_once = _plugin->use_plugin();
    open_editor();
    _plugin->use_plugin()->on_main_thread(_plugin->use_plugin());
    // If every callback asked for the next and the host answered from inside the request, the
    // calls would nest without end. A depth of at most 2 shows that the chain is cut.
    EXPECT_LE(_host.deepest_callback, 2);
    _host.call_back_at_once = nullptr;
    _gui->destroy(_plugin->use_plugin());
}

TEST_F(ClapGuiTest, RefusesAParentOfAnotherApiAndADestroyedEditorTellsNothing) {
    make_plugin();
    const clap::Plugin* p = _plugin->use_plugin();
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    EXPECT_FALSE(_gui->get_size(p, &w, &h)) << "no size before create";
    EXPECT_FALSE(_gui->create(p, "win32", false));
    EXPECT_FALSE(_gui->create(p, "x11", true));
    ASSERT_TRUE(_gui->create(p, "x11", false));
    EXPECT_FALSE(_gui->create(p, "x11", false)) << "one editor at a time";
    clap::Window parent{};
    parent.api = "win32";
    // The window is a real one, so the name of the api alone can be the reason for the first
    // refusal. The next two cases keep the right name and take the window away, then the whole
    // structure.
    parent.x11 = _display->create_host_window(face_width, face_height);
    EXPECT_FALSE(_gui->set_parent(p, &parent));
    parent.api = "x11";
    parent.x11 = 0;
    EXPECT_FALSE(_gui->set_parent(p, &parent));
    EXPECT_FALSE(_gui->set_parent(p, nullptr));
    _gui->destroy(p);
    // Called a second time on purpose: with no editor left, destroy() must do nothing.
    _gui->destroy(p);
    EXPECT_TRUE(_host.timers.empty());
}

} // namespace
