// The editor as a VST 3 view in a host's X11 window under a private X server, driven by a
// host-like run loop (the frame's IRunLoop) and nothing else: its size before it is attached,
// the face on screen, a drag on the Bof knob as one gesture on the component handler, attach
// and remove cycles, MIDI learn from the knob's menu with a controller that reaches the plug-in
// through the host's mapping, and a frame without a run loop.
#include "tests/support/x11/XvfbServer.h"
#include "tests/vst3/Vst3HostedPlugin.h"
#include "tests/vst3/posix/Vst3RunLoop.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/LearnHighlight.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "widgetry/window/HeadlessWindow.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

using namespace vst3test; // NOLINT(google-build-using-namespace)
using std::chrono::milliseconds;
using test_support::TestDisplay;

constexpr int face_width = 512;
constexpr int face_height = 384;
// The same number serves as VST parameter id, as param_index in the knob table and as index into
// the face renderer.
constexpr ParamId bof = 1;
constexpr auto settle_limit = milliseconds(3000);
// Rows of the X11 pop-up menu: 18 pixels per item, inside a 1-pixel border.
constexpr int menu_row = 18;
constexpr int menu_border = 1;

// Finds the knob by its parameter rather than by its position in the table, so the table may be
// reordered. Throwing makes a missing knob fail the test at once.
const felinade::GuiEffect::KnobPlace& bof_knob() {
    for (const auto& place : felinade::GuiEffect::knob_places) {
        if (place.param_index == static_cast<int>(bof)) {
            return place;
        }
    }
    throw std::logic_error("no knob for Bof");
}

// Only the user-interface thread's run loop drives the editor: no thread of the plug-in's own.
class Vst3EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        const std::filesystem::path config = FELINADE_VST3_GUI_WORK_DIR;
        // Emptied before each test, so that nothing one test saved becomes the starting state of
        // the next.
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        // Set before the bundle is loaded, so that code which looks up the folder at load or
        // creation already finds this one.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1); // no developer's settings
        display = std::make_unique<TestDisplay>();
        ASSERT_NE(display->get(), nullptr);
        ASSERT_TRUE(display->has_xtest());
        library = std::make_unique<Vst3Library>(FELINADE_VST3_BUNDLE);
        plugin = std::make_unique<Vst3HostedPlugin>(*library);
        ASSERT_EQ(plugin->start(44100.0, 256), result::ok);
        view = plugin->use_controller().create_view(editor_view_name);
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but not TearDown, so view may still be null
        // here. Tests that have already called removed get a second call, whose result is ignored.
        if (view != nullptr) {
            view->removed();
            view->set_frame(nullptr);
            view->release();
        }
        // The plug-in's code lives in the library, so the view goes first, then the plug-in, and
        // the library last.
        plugin.reset();
        library.reset();
    }

    // Hands over the frame before attaching, because the view finds the host's run loop through
    // it. A failed ASSERT returns from this helper only; the calling test goes on.
    void attach(int width = face_width, int height = face_height) {
        host = display->create_host_window(width, height);
        ASSERT_EQ(view->set_frame(&loop), result::ok);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(host), view_type_x11), result::ok);
    }

    // Syncs the test's own display before each evaluation of done, so a condition can read the
    // window without doing so itself. Returns the loop's verdict, which tests use to tell success
    // from running out of time.
    bool run_until(const std::function<bool()>& done, milliseconds limit = settle_limit) {
        return loop.run_until(
            [&] {
                display->sync();
                return done();
            },
            limit);
    }
    void run_for(milliseconds duration) {
        // The condition never holds, so the loop runs for the whole duration. Unlike loop.run_for,
        // this also syncs the test's display along the way.
        run_until([] { return false; }, duration);
    }

    std::vector<std::uint32_t> screen() {
        // Reads the host's window, not the editor's own, so what is compared is the picture the
        // host would show. Pixels come row by row: point (x, y) is at y * face_width + x.
        return display->read_pixels(host, face_width, face_height);
    }
    // Pixels of the screen that differ from the headless face of the plug-in's values.
    std::size_t differing_pixels(int rows = face_height) {
        // Copies the controller's current values of parameters 0 to 5 into the renderer on every
        // call. The reference picture therefore follows automation and drags, and a match means
        // that screen and controller agree.
        for (ParamId i = 0; i < 6; ++i) {
            renderer.set_value(
                static_cast<int>(i),
                static_cast<float>(plugin->use_controller().get_param_normalized(i)));
        }
        const widgetry::HeadlessWindow& face = renderer.paint();
        const std::vector<std::uint32_t> pixels = screen();
        std::size_t differing = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < face_width; ++x) {
                // The mask drops the top byte of the headless pixel, which the screen's pixels are
                // expected to lack: 0xFF102030 is compared as 0x102030.
                differing += pixels[static_cast<std::size_t>(y * face_width + x)] !=
                                     (face.get_pixel(x, y) & 0xFFFFFFu)
                                 ? 1
                                 : 0;
            }
        }
        return differing;
    }
    std::size_t host_children() const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned nbr_children = 0;
        // Counts direct children only. Xlib allocates the list and the caller must free it with
        // XFree; it stays null when there are no children.
        XQueryTree(display->get(), host, &root, &parent, &children, &nbr_children);
        if (children != nullptr) {
            XFree(children);
        }
        return nbr_children;
    }
    std::vector<std::string> handler_entries_for(ParamId id) const {
        std::vector<std::string> found;
        const std::string suffix = " " + std::to_string(id);
        // Splits each entry at its spaces: "perform 1 0.5" gives what = "perform" and which = 1,
        // and the value is left unread. Only the first word is kept, so the result for one drag
        // reads begin, perform, ..., end.
        for (const std::string& e : plugin->use_handler().entries) {
            std::istringstream words(e);
            std::string what;
            ParamId which = 0;
            words >> what >> which;
            if (which == id) {
                found.push_back(what);
            }
        }
        return found;
    }
    // One block of silence with a controller point through the host's mapping.
    void send_controller(int controller, double value) {
        void* obj = nullptr;
        // VST 3 hosts send controllers as parameter changes, so the mapping has to name the
        // parameter first. Bus 0 and channel 0 are asked for, and the reference that
        // query_interface adds is given back below.
        ASSERT_EQ(plugin->use_component().query_interface(MidiMappingInterface::iid.data(), &obj),
                  result::ok);
        auto* mapping = static_cast<MidiMappingInterface*>(obj);
        ParamId id = 0;
        ASSERT_EQ(
            mapping->get_midi_controller_assignment(0, 0, static_cast<CtrlNumber>(controller), &id),
            result::ok);
        mapping->release();
        ParamChanges changes;
        changes.add(id, 0, value);
        std::vector<float> silence(256, 0.0f);
        BlockInput extra{&changes};
        // One buffer serves as both inputs and both outputs; the block is run for its parameter
        // point, not for its sound.
        ASSERT_EQ(plugin->process({silence.data(), silence.data()},
                                  {silence.data(), silence.data()}, 256, extra),
                  result::ok);
    }

    // Members are destroyed in reverse order, so the display goes last. The loop would go before
    // the plug-in, which is why TearDown resets the plug-in explicitly while the loop still lives.
    std::unique_ptr<TestDisplay> display;
    std::unique_ptr<Vst3Library> library;
    std::unique_ptr<Vst3HostedPlugin> plugin;
    PlugViewInterface* view = nullptr;
    Vst3RunLoop loop;
    Window host = 0;
    felinade::face::FaceRenderer renderer;
};

TEST_F(Vst3EditorTest, SizeBeforeAttachingThenTheFaceOnScreenDrivenByTheRunLoop) {
    // Starts with four odd values, so that a field get_size leaves unwritten shows up.
    ViewRect rect{1, 2, 3, 4};
    ASSERT_EQ(view->get_size(&rect), result::ok);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, face_width);
    EXPECT_EQ(rect.bottom, face_height);
    EXPECT_EQ(view->is_platform_type_supported(view_type_x11), result::ok);
    EXPECT_EQ(view->is_platform_type_supported(view_type_hwnd), result::no);
    EXPECT_EQ(view->can_resize(), result::no);
    // The view has one fixed size here: a wish for 800 by 600 is cut to 512 by 384 and still
    // answered with ok.
    ViewRect wish{0, 0, 800, 600};
    ASSERT_EQ(view->check_size_constraint(&wish), result::ok);
    EXPECT_EQ(wish.right, face_width);
    EXPECT_EQ(wish.bottom, face_height);

    attach();
    EXPECT_EQ(loop.get_nbr_handlers(), 1u) << "an event handler on the X connection";
    EXPECT_EQ(loop.get_nbr_timers(), 1u) << "a timer for the editor's clock";
    EXPECT_TRUE(run_until([&] { return differing_pixels() == 0; }))
        << differing_pixels() << " pixels differ from the face";
    EXPECT_GT(loop.get_timer_calls(), 0);
    EXPECT_EQ(host_children(), 1u);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(host), view_type_x11), result::no)
        << "attached twice";

    // A host's automation reaches the knob on screen.
    const std::vector<std::uint32_t> before = screen();
    ParamChanges changes;
    changes.add(bof, 0, 0.9);
    std::vector<float> silence(64, 0.0f);
    BlockInput extra{&changes};
    plugin->process({silence.data(), silence.data()}, {silence.data(), silence.data()}, 64, extra);
    // Needs both conditions. The reference follows the controller, so if its value had not moved
    // yet, the old picture would still match and end the wait too early. Up to 15 differing pixels
    // are tolerated.
    EXPECT_TRUE(run_until([&] { return screen() != before && differing_pixels() < 16; }));

    ASSERT_EQ(view->removed(), result::ok);
    EXPECT_EQ(loop.get_nbr_handlers(), 0u);
    EXPECT_EQ(loop.get_nbr_timers(), 0u);
    // The window count comes from the X server, so the display is synced before asking.
    display->sync();
    EXPECT_EQ(host_children(), 0u);
}

TEST_F(Vst3EditorTest, ADragOnTheBofKnobIsOneGestureOnTheComponentHandler) {
    attach();
    // Waits until the face is painted, so the press lands on a knob that is really there.
    ASSERT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    const double before = plugin->use_controller().get_param_normalized(bof);

    const widgetry::Point anchor = bof_knob().anchor;
    display->move_to(anchor.x, anchor.y);
    display->button(Button1, true);
    run_for(milliseconds(30));
    // Ten steps of 3 pixels upwards, 30 in all. Y grows downwards in X11, so -3 moves up, and the
    // values must rise. The loop runs between steps so that the editor sees separate moves.
    for (int step = 0; step < 10; ++step) {
        XTestFakeRelativeMotionEvent(display->get(), 0, -3, CurrentTime);
        run_for(milliseconds(20));
    }
    display->button(Button1, false);
    ASSERT_TRUE(run_until([&] {
        const auto e = handler_entries_for(bof);
        return !e.empty() && e.back() == "end";
    })) << "the gesture never ended";

    // Gestures on Bof alone, each a begin, moves and an end. A gesture ends once the drag's
    // claim has lapsed, half a second after a move: one drag whose moves came closer together
    // than that is one gesture (a slow build may leave longer pauses, and more gestures).
    const ComponentHandlerLog& log = plugin->use_handler();
    // Holds the words allowed next and is searched as text. After "begin" it is "perform", so an
    // "end" straight away fails; after a move it is "perform or end", in which "end" is found;
    // after "end" it is "begin" again.
    std::string expected_next = "begin";
    int gestures = 0;
    auto longest_pause = std::chrono::steady_clock::duration::zero();
    std::optional<std::chrono::steady_clock::time_point> last_move;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        std::istringstream words(log.entries[i]);
        std::string what;
        ParamId which = 0;
        words >> what >> which;
        ASSERT_EQ(which, bof) << log.entries[i];
        if (what == "perform") {
            ASSERT_NE(expected_next, "begin") << "a move outside a gesture";
            // last_move is kept across gestures on purpose: a pause that split the drag in two
            // must count in longest_pause, or the check for a single gesture below would run when
            // it should not.
            if (last_move) {
                longest_pause = std::max(longest_pause, log.times[i] - *last_move);
            }
            last_move = log.times[i];
            expected_next = "perform or end";
        } else {
            ASSERT_NE(expected_next.find(what), std::string::npos)
                << what << " where " << expected_next << " was due";
            gestures += what == "begin" ? 1 : 0;
            expected_next = what == "begin" ? "perform" : "begin";
        }
    }
    EXPECT_EQ(expected_next, "begin") << "the last gesture is still open";
    EXPECT_GE(gestures, 1);
    // 400 ms stays clear of the half second after which a claim lapses. With a longer pause the
    // number of gestures depends on the machine's speed and is not checked.
    if (longest_pause < milliseconds(400)) {
        EXPECT_EQ(gestures, 1) << "one drag without a pause is one gesture";
    }
    std::vector<double> values;
    for (const std::string& e : plugin->use_handler().entries) {
        std::istringstream words(e);
        std::string what;
        ParamId which = 0;
        double value = 0.0;
        // The chain of reads fails on "begin 1" and "end 1", which have no third word, so only
        // moves get through.
        if (words >> what >> which >> value && what == "perform" && which == bof) {
            values.push_back(value);
        }
    }
    ASSERT_FALSE(values.empty());
    // Equal neighbours pass, since is_sorted asks only that no value falls.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "rising values";
    EXPECT_GT(values.back(), before);
    // The log prints six significant digits, so a value below 1 read back from it may be off by up
    // to 0.0000005. An exact comparison would fail on rounding alone.
    EXPECT_NEAR(plugin->use_controller().get_param_normalized(bof), values.back(), 1e-6);
}

TEST_F(Vst3EditorTest, AttachAndRemoveCyclesLeaveNoWindowAndNoHandlerBehind) {
    host = display->create_host_window(face_width, face_height);
    ASSERT_EQ(view->set_frame(&loop), result::ok);
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(host), view_type_x11), result::ok)
            << "cycle " << cycle;
        // Cycles 0, 5, 10 and 15 run for 30 ms, giving the editor time to work; the others ask for
        // no time, so that removal right after attaching is covered too.
        loop.run_for(milliseconds(cycle % 5 == 0 ? 30 : 0));
        ASSERT_EQ(view->removed(), result::ok);
    }
    display->sync();
    EXPECT_EQ(host_children(), 0u);
    EXPECT_EQ(loop.get_nbr_handlers(), 0u);
    EXPECT_EQ(loop.get_nbr_timers(), 0u);
    // A second view of the same plug-in, while the first lives, and a view released while
    // attached.
    PlugViewInterface* second = plugin->use_controller().create_view(editor_view_name);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->set_frame(&loop), result::ok);
    ASSERT_EQ(second->attached(reinterpret_cast<void*>(host), view_type_x11), result::ok);
    loop.run_for(milliseconds(30));
    // Released without removed: dropping the only reference must itself close the window and take
    // the timer off the loop.
    second->release();
    display->sync();
    EXPECT_EQ(host_children(), 0u);
    EXPECT_EQ(loop.get_nbr_timers(), 0u);
    EXPECT_EQ(plugin->use_controller().create_view("something else"), nullptr);
}

TEST_F(Vst3EditorTest, WithoutARunLoopTheViewRefusesToAttachOrWaitsForTheFrame) {
    host = display->create_host_window(face_width, face_height);
    // Answers for the plain frame interface but not for a run loop, so a view that queries it for
    // one gets no_interface.
    class BareFrame final : public Owned<PlugFrameInterface> {
    public:
        TResult query_interface(const char* interface_id, void** obj) override {
            return answer(interface_id, obj, PlugFrameInterface::iid);
        }
        TResult resize_view(PlugViewInterface*, ViewRect*) override { return result::ok; }
    } frame;
    ASSERT_EQ(view->set_frame(&frame), result::ok);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(host), view_type_x11), result::no);
    display->sync();
    EXPECT_EQ(host_children(), 0u);
    // A missing parent window is told apart from a missing run loop: invalid_argument here, no
    // above.
    EXPECT_EQ(view->attached(nullptr, view_type_x11), result::invalid_argument);

    // A host that hands its frame only after attaching: the editor shows once the frame with
    // its run loop arrives, and closes when that frame has none.
    ASSERT_EQ(view->set_frame(nullptr), result::ok);
    // With no frame at all, attaching succeeds but starts nothing, hence no timer. This differs
    // from a frame known to lack a run loop, which makes attaching fail.
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(host), view_type_x11), result::ok);
    EXPECT_EQ(loop.get_nbr_timers(), 0u);
    ASSERT_EQ(view->set_frame(&loop), result::ok);
    EXPECT_EQ(loop.get_nbr_timers(), 1u);
    EXPECT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    ASSERT_EQ(view->removed(), result::ok);
    ASSERT_EQ(view->set_frame(nullptr), result::ok);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(host), view_type_x11), result::ok);
    EXPECT_EQ(view->set_frame(&frame), result::no);
    display->sync();
    EXPECT_EQ(host_children(), 0u);
    // frame is local to this test and is gone by the time TearDown runs, so the view has to let go
    // of it here.
    view->set_frame(nullptr);
}

TEST_F(Vst3EditorTest, LearnFromTheKnobsMenuWithAControllerThroughTheHostsMapping) {
    attach();
    ASSERT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    const widgetry::Point anchor = bof_knob().anchor;
    // Right-click the knob, choose "Learn MIDI Controller" (the first row).
    display->move_to(anchor.x, anchor.y);
    display->button(Button3, true);
    display->button(Button3, false);
    run_for(milliseconds(100));
    // The menu opens at the pointer. One pixel of border plus half of an 18-pixel row puts the
    // click 10 pixels below the anchor, in the middle of the first row; 21 pixels to the right
    // keeps it off the border.
    display->move_to(anchor.x + menu_border + 20, anchor.y + menu_border + menu_row / 2);
    display->button(Button1, true);
    display->button(Button1, false);
    const auto frame_is_lit = [&] {
        const std::vector<std::uint32_t> pixels = screen();
        // Samples one pixel of the frame's left side, level with the anchor. The frame blinks, so
        // a single look could miss it and the test polls instead.
        const int x = anchor.x - 40 - felinade::LearnHighlight::margin;
        return pixels[static_cast<std::size_t>(anchor.y * face_width + x)] ==
               felinade::LearnHighlight::colour;
    };
    EXPECT_TRUE(run_until(frame_is_lit)) << "no blinking frame";

    // Controller 7 reaches the plug-in as a point of its mapped parameter: it binds and moves
    // Bof; after learning ends, it goes on moving Bof.
    send_controller(7, 1.0);
    // Full travel does not reach 1.0: 16256 is 127 times 128, which over 16383 gives about
    // 0.99225.
    EXPECT_FLOAT_EQ(static_cast<float>(plugin->use_controller().get_param_normalized(bof)),
                    16256.0f / 16383.0f);
    display->move_to(200, 40);
    display->button(Button1, true);
    display->button(Button1, false);
    run_for(milliseconds(100));
    send_controller(7, 0.0);
    EXPECT_EQ(plugin->use_controller().get_param_normalized(bof), 0.0);
}

} // namespace

namespace {

// The host's content scale chooses the face's scale, 1 or 2; a new size reaches the frame.
TEST_F(Vst3EditorTest, TheHostsContentScaleChoosesTheFacesScaleAndResizesTheView) {
    void* obj = nullptr;
    ASSERT_EQ(view->query_interface(PlugViewContentScaleSupportInterface::iid.data(), &obj),
              result::ok);
    auto* scaling = static_cast<PlugViewContentScaleSupportInterface*>(obj);
    attach();
    ASSERT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    // 2 comes first, so that 1 has to undo it if it took effect. 1.4 lies below the threshold, and
    // NaN and a negative factor must be accepted yet leave the face at its single size.
    for (float factor : {2.0f, 1.0f, 1.4f, std::nanf(""), -3.0f}) {
        SCOPED_TRACE(factor);
        ASSERT_EQ(scaling->set_content_scale_factor(factor), result::ok);
        ViewRect size{};
        ASSERT_EQ(view->get_size(&size), result::ok);
        const bool doubled = size.right == 2 * face_width;
        EXPECT_EQ(size.bottom, doubled ? 2 * face_height : face_height);
        EXPECT_TRUE(size.right == face_width || doubled);
        // Works one way only: a factor of 2 may or may not double the face, but no other factor in
        // the list may.
        EXPECT_TRUE(factor == 2.0f || !doubled) << "only 1.5 and above give 2";
        // The list is empty as long as no factor has changed the size, and back() on an empty
        // vector is undefined.
        if (!loop.get_resizes().empty()) {
            EXPECT_EQ(loop.get_resizes().back().right, size.right) << "resizeView got the size";
        }
    }
    ViewRect size{};
    ASSERT_EQ(view->get_size(&size), result::ok);
    EXPECT_EQ(size.right, face_width);
    run_for(milliseconds(50));
    // Gives back the reference from query_interface; otherwise TearDown's release would not be the
    // last one and the view would outlive the plug-in.
    scaling->release();
}

} // namespace
