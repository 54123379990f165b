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
constexpr ParamId bof = 1;
constexpr auto settle_limit = milliseconds(3000);
// Rows of the X11 pop-up menu: 18 pixels per item, inside a 1-pixel border.
constexpr int menu_row = 18;
constexpr int menu_border = 1;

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
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1); // no developer's settings
        _display = std::make_unique<TestDisplay>();
        ASSERT_NE(_display->get(), nullptr);
        ASSERT_TRUE(_display->has_xtest());
        _library = std::make_unique<Vst3Library>(FELINADE_VST3_BUNDLE);
        _plugin = std::make_unique<Vst3HostedPlugin>(*_library);
        ASSERT_EQ(_plugin->start(44100.0, 256), result::ok);
        _view = _plugin->use_controller().create_view(editor_view_name);
        ASSERT_NE(_view, nullptr);
    }

    void TearDown() override {
        if (_view != nullptr) {
            _view->removed();
            _view->set_frame(nullptr);
            _view->release();
        }
        _plugin.reset();
        _library.reset();
    }

    void attach(int width = face_width, int height = face_height) {
        _host = _display->create_host_window(width, height);
        ASSERT_EQ(_view->set_frame(&_loop), result::ok);
        ASSERT_EQ(_view->attached(test_support::window_as_pointer(_host), view_type_x11),
                  result::ok);
    }

    bool run_until(const std::function<bool()>& done, milliseconds limit = settle_limit) {
        return _loop.run_until(
            [&] {
                _display->sync();
                return done();
            },
            limit);
    }
    void run_for(milliseconds duration) {
        run_until([] { return false; }, duration);
    }

    std::vector<std::uint32_t> screen() {
        return _display->read_pixels(_host, face_width, face_height);
    }
    // Pixels of the screen that differ from the headless face of the plug-in's values.
    std::size_t differing_pixels(int rows = face_height) {
        for (ParamId i = 0; i < 6; ++i) {
            _renderer.set_value(
                static_cast<int>(i),
                static_cast<float>(_plugin->use_controller().get_param_normalized(i)));
        }
        const widgetry::HeadlessWindow& face = _renderer.paint();
        const std::vector<std::uint32_t> pixels = screen();
        std::size_t differing = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < face_width; ++x) {
                differing += test_support::pixel_at(pixels, face_width, x, y) !=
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
        XQueryTree(_display->get(), _host, &root, &parent, &children, &nbr_children);
        if (children != nullptr) {
            XFree(children);
        }
        return nbr_children;
    }
    std::vector<std::string> handler_entries_for(ParamId id) const {
        std::vector<std::string> found;
        const std::string suffix = " " + std::to_string(id);
        for (const std::string& e : _plugin->use_handler().entries) {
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
        ASSERT_EQ(_plugin->use_component().query_interface(MidiMappingInterface::iid.data(), &obj),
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
        ASSERT_EQ(_plugin->process({silence.data(), silence.data()},
                                   {silence.data(), silence.data()}, 256, extra),
                  result::ok);
    }

    std::unique_ptr<TestDisplay> _display;
    std::unique_ptr<Vst3Library> _library;
    std::unique_ptr<Vst3HostedPlugin> _plugin;
    PlugViewInterface* _view = nullptr;
    Vst3RunLoop _loop;
    Window _host = 0;
    felinade::face::FaceRenderer _renderer;
};

TEST_F(Vst3EditorTest, SizeBeforeAttachingThenTheFaceOnScreenDrivenByTheRunLoop) {
    ViewRect rect{1, 2, 3, 4};
    ASSERT_EQ(_view->get_size(&rect), result::ok);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, face_width);
    EXPECT_EQ(rect.bottom, face_height);
    EXPECT_EQ(_view->is_platform_type_supported(view_type_x11), result::ok);
    EXPECT_EQ(_view->is_platform_type_supported(view_type_hwnd), result::no);
    EXPECT_EQ(_view->can_resize(), result::no);
    ViewRect wish{0, 0, 800, 600};
    ASSERT_EQ(_view->check_size_constraint(&wish), result::ok);
    EXPECT_EQ(wish.right, face_width);
    EXPECT_EQ(wish.bottom, face_height);

    attach();
    EXPECT_EQ(_loop.get_nbr_handlers(), 1u) << "an event handler on the X connection";
    EXPECT_EQ(_loop.get_nbr_timers(), 1u) << "a timer for the editor's clock";
    EXPECT_TRUE(run_until([&] { return differing_pixels() == 0; }))
        << differing_pixels() << " pixels differ from the face";
    EXPECT_GT(_loop.get_timer_calls(), 0);
    EXPECT_EQ(host_children(), 1u);
    EXPECT_EQ(_view->attached(test_support::window_as_pointer(_host), view_type_x11), result::no)
        << "attached twice";

    // A host's automation reaches the knob on screen.
    const std::vector<std::uint32_t> before = screen();
    ParamChanges changes;
    changes.add(bof, 0, 0.9);
    std::vector<float> silence(64, 0.0f);
    BlockInput extra{&changes};
    _plugin->process({silence.data(), silence.data()}, {silence.data(), silence.data()}, 64, extra);
    EXPECT_TRUE(run_until([&] { return screen() != before && differing_pixels() < 16; }));

    ASSERT_EQ(_view->removed(), result::ok);
    EXPECT_EQ(_loop.get_nbr_handlers(), 0u);
    EXPECT_EQ(_loop.get_nbr_timers(), 0u);
    _display->sync();
    EXPECT_EQ(host_children(), 0u);
}

TEST_F(Vst3EditorTest, ADragOnTheBofKnobIsOneGestureOnTheComponentHandler) {
    attach();
    ASSERT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    const double before = _plugin->use_controller().get_param_normalized(bof);

    const widgetry::Point anchor = bof_knob().anchor;
    _display->move_to(anchor.x, anchor.y);
    _display->button(Button1, true);
    run_for(milliseconds(30));
    for (int step = 0; step < 10; ++step) {
        XTestFakeRelativeMotionEvent(_display->get(), 0, -3, CurrentTime);
        run_for(milliseconds(20));
    }
    _display->button(Button1, false);
    ASSERT_TRUE(run_until([&] {
        const auto e = handler_entries_for(bof);
        return !e.empty() && e.back() == "end";
    })) << "the gesture never ended";

    // Gestures on Bof alone, each a begin, moves and an end. A gesture ends once the drag's
    // claim has lapsed, half a second after a move: one drag whose moves came closer together
    // than that is one gesture (a slow build may leave longer pauses, and more gestures).
    const ComponentHandlerLog& log = _plugin->use_handler();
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
    if (longest_pause < milliseconds(400)) {
        EXPECT_EQ(gestures, 1) << "one drag without a pause is one gesture";
    }
    std::vector<double> values;
    for (const std::string& e : _plugin->use_handler().entries) {
        std::istringstream words(e);
        std::string what;
        ParamId which = 0;
        double value = 0.0;
        if (words >> what >> which >> value && what == "perform" && which == bof) {
            values.push_back(value);
        }
    }
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "rising values";
    EXPECT_GT(values.back(), before);
    EXPECT_NEAR(_plugin->use_controller().get_param_normalized(bof), values.back(), 1e-6);
}

TEST_F(Vst3EditorTest, AttachAndRemoveCyclesLeaveNoWindowAndNoHandlerBehind) {
    _host = _display->create_host_window(face_width, face_height);
    ASSERT_EQ(_view->set_frame(&_loop), result::ok);
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_EQ(_view->attached(test_support::window_as_pointer(_host), view_type_x11),
                  result::ok)
            << "cycle " << cycle;
        _loop.run_for(milliseconds(cycle % 5 == 0 ? 30 : 0));
        ASSERT_EQ(_view->removed(), result::ok);
    }
    _display->sync();
    EXPECT_EQ(host_children(), 0u);
    EXPECT_EQ(_loop.get_nbr_handlers(), 0u);
    EXPECT_EQ(_loop.get_nbr_timers(), 0u);
    // A second view of the same plug-in, while the first lives, and a view released while
    // attached.
    PlugViewInterface* second = _plugin->use_controller().create_view(editor_view_name);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->set_frame(&_loop), result::ok);
    ASSERT_EQ(second->attached(test_support::window_as_pointer(_host), view_type_x11), result::ok);
    _loop.run_for(milliseconds(30));
    second->release();
    _display->sync();
    EXPECT_EQ(host_children(), 0u);
    EXPECT_EQ(_loop.get_nbr_timers(), 0u);
    EXPECT_EQ(_plugin->use_controller().create_view("something else"), nullptr);
}

TEST_F(Vst3EditorTest, WithoutARunLoopTheViewRefusesToAttachOrWaitsForTheFrame) {
    _host = _display->create_host_window(face_width, face_height);
    class BareFrame final : public Owned<PlugFrameInterface> {
    public:
        TResult query_interface(const char* interface_id, void** obj) override {
            return answer(interface_id, obj, PlugFrameInterface::iid);
        }
        TResult resize_view(PlugViewInterface*, ViewRect*) override { return result::ok; }
    } frame;
    ASSERT_EQ(_view->set_frame(&frame), result::ok);
    EXPECT_EQ(_view->attached(test_support::window_as_pointer(_host), view_type_x11), result::no);
    _display->sync();
    EXPECT_EQ(host_children(), 0u);
    EXPECT_EQ(_view->attached(nullptr, view_type_x11), result::invalid_argument);

    // A host that hands its frame only after attaching: the editor shows once the frame with
    // its run loop arrives, and closes when that frame has none.
    ASSERT_EQ(_view->set_frame(nullptr), result::ok);
    ASSERT_EQ(_view->attached(test_support::window_as_pointer(_host), view_type_x11), result::ok);
    EXPECT_EQ(_loop.get_nbr_timers(), 0u);
    ASSERT_EQ(_view->set_frame(&_loop), result::ok);
    EXPECT_EQ(_loop.get_nbr_timers(), 1u);
    EXPECT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    ASSERT_EQ(_view->removed(), result::ok);
    ASSERT_EQ(_view->set_frame(nullptr), result::ok);
    ASSERT_EQ(_view->attached(test_support::window_as_pointer(_host), view_type_x11), result::ok);
    EXPECT_EQ(_view->set_frame(&frame), result::no);
    _display->sync();
    EXPECT_EQ(host_children(), 0u);
    _view->set_frame(nullptr);
}

TEST_F(Vst3EditorTest, LearnFromTheKnobsMenuWithAControllerThroughTheHostsMapping) {
    attach();
    ASSERT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    const widgetry::Point anchor = bof_knob().anchor;
    // Right-click the knob, choose "Learn MIDI Controller" (the first row).
    _display->move_to(anchor.x, anchor.y);
    _display->button(Button3, true);
    _display->button(Button3, false);
    run_for(milliseconds(100));
    _display->move_to(anchor.x + menu_border + 20, anchor.y + menu_border + menu_row / 2);
    _display->button(Button1, true);
    _display->button(Button1, false);
    const auto frame_is_lit = [&] {
        const std::vector<std::uint32_t> pixels = screen();
        const int x = anchor.x - 40 - felinade::LearnHighlight::margin;
        return test_support::pixel_at(pixels, face_width, x, anchor.y) ==
               felinade::LearnHighlight::colour;
    };
    EXPECT_TRUE(run_until(frame_is_lit)) << "no blinking frame";

    // Controller 7 reaches the plug-in as a point of its mapped parameter: it binds and moves
    // Bof; after learning ends, it goes on moving Bof.
    send_controller(7, 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(_plugin->use_controller().get_param_normalized(bof)),
                    16256.0f / 16383.0f);
    _display->move_to(200, 40);
    _display->button(Button1, true);
    _display->button(Button1, false);
    run_for(milliseconds(100));
    send_controller(7, 0.0);
    EXPECT_EQ(_plugin->use_controller().get_param_normalized(bof), 0.0);
}

} // namespace

namespace {

// The host's content scale chooses the face's scale, 1 or 2; a new size reaches the frame.
TEST_F(Vst3EditorTest, TheHostsContentScaleChoosesTheFacesScaleAndResizesTheView) {
    void* obj = nullptr;
    ASSERT_EQ(_view->query_interface(PlugViewContentScaleSupportInterface::iid.data(), &obj),
              result::ok);
    auto* scaling = static_cast<PlugViewContentScaleSupportInterface*>(obj);
    attach();
    ASSERT_TRUE(run_until([&] { return differing_pixels() == 0; }));
    for (float factor : {2.0f, 1.0f, 1.4f, std::nanf(""), -3.0f}) {
        SCOPED_TRACE(factor);
        ASSERT_EQ(scaling->set_content_scale_factor(factor), result::ok);
        ViewRect size{};
        ASSERT_EQ(_view->get_size(&size), result::ok);
        const bool doubled = size.right == 2 * face_width;
        EXPECT_EQ(size.bottom, doubled ? 2 * face_height : face_height);
        EXPECT_TRUE(size.right == face_width || doubled);
        EXPECT_TRUE(factor == 2.0f || !doubled) << "only 1.5 and above give 2";
        if (!_loop.get_resizes().empty()) {
            EXPECT_EQ(_loop.get_resizes().back().right, size.right) << "resizeView got the size";
        }
    }
    ViewRect size{};
    ASSERT_EQ(_view->get_size(&size), result::ok);
    EXPECT_EQ(size.right, face_width);
    run_for(milliseconds(50));
    scaling->release();
}

} // namespace
