// A user's edit in the module's editor, seen from the host: the begin of a gesture, the
// automation values and, about half a second after the last change, the end of the gesture
// sent from the plug-in's worker thread.
#include "tests/e2e/ModuleFixture.h"
#include "tests/support/x11/XvfbServer.h"

#include <chrono>
#include <memory>
#include <thread>

namespace e2e {
namespace {

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;
using Clock = std::chrono::steady_clock;

constexpr auto idle_interval = std::chrono::milliseconds(10);

// Calls effEditIdle, as a host's user-interface timer does, until `done` or the deadline.
template <class Done>
bool idle_until(vst2host::HostedEffect& plugin, Done done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        plugin.dispatch(EffOp::edit_idle);
        std::this_thread::sleep_for(idle_interval);
    }
    return true;
}

class EditorGestureTest : public ModuleTest {
protected:
    // Creates the plug-in for this host, opens its editor in a parent window and clicks the
    // switch once the editor is up; skips when the module has no editor or there is no X.
    void open_editor_and_click(vst2host::HostConfig config = {}) {
        _plugin = make_plugin(std::move(config));
        ASSERT_NE(_plugin, nullptr);
        if ((_plugin->use_record().flags & plugkit::vst2::effect_flag::has_editor) == 0) {
            GTEST_SKIP() << "the module has no editor";
        }
        FELINADE_REQUIRE_X_SERVER();
        _display = std::make_unique<test_support::TestDisplay>();
        if (!_display->has_xtest()) {
            GTEST_SKIP() << "the X server has no XTEST extension";
        }
        plugkit::vst2::EditorRect* rect = nullptr;
        ASSERT_NE(_plugin->dispatch(EffOp::edit_get_rect, 0, 0, &rect), 0);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, editor_width);
        EXPECT_EQ(rect->bottom - rect->top, editor_height);

        const Window parent = _display->create_host_window(editor_width, editor_height);
        ASSERT_EQ(_plugin->dispatch(EffOp::edit_open, 0,
                                    reinterpret_cast<std::intptr_t>(_display->get()),
                                    test_support::window_as_pointer(parent)),
                  1);
        _editor_open = true;
        idle_until(
            *_plugin, [] { return false; }, std::chrono::milliseconds(300)); // mapped, drawn
        _plugin->clear_calls();

        // The host window sits at the screen's origin: its coordinates are the screen's.
        _display->move_to(switch_x, switch_y);
        _display->button(Button1, true);
        _display->button(Button1, false);
        ASSERT_TRUE(idle_until(
            *_plugin, [&] { return _plugin->count_calls(HostOp::automate) > 0; },
            std::chrono::seconds(3)));
        _automated = Clock::now();
        const auto begin = first_call(*_plugin, HostOp::begin_edit);
        ASSERT_TRUE(begin.has_value());
        EXPECT_EQ(begin->index, nuclear_power);
        const auto automate = first_call(*_plugin, HostOp::automate);
        EXPECT_EQ(automate->index, nuclear_power);
        EXPECT_FLOAT_EQ(automate->opt, 1.0f);
        EXPECT_FLOAT_EQ(_plugin->get_parameter(nuclear_power), 1.0f);
    }

    void TearDown() override {
        if (_editor_open) {
            _plugin->dispatch(EffOp::edit_close);
        }
        _plugin.reset();
        _display.reset();
    }

    std::unique_ptr<test_support::TestDisplay> _display;
    std::unique_ptr<vst2host::HostedEffect> _plugin;
    bool _editor_open = false;
    Clock::time_point _automated;
};

TEST_F(EditorGestureTest, ClickOnTheSwitchOpensAGestureThatTheWorkerEndsHalfASecondLater) {
    open_editor_and_click();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(idle_until(
        *_plugin, [&] { return _plugin->count_calls(HostOp::end_edit) > 0; },
        std::chrono::seconds(5)));
    EXPECT_GE(Clock::now() - _automated, std::chrono::milliseconds(400));
    const auto end = first_call(*_plugin, HostOp::end_edit);
    EXPECT_EQ(end->index, nuclear_power);
    EXPECT_FALSE(end->on_owner_thread) << "the gesture should end from the worker thread";
    EXPECT_EQ(_plugin->count_calls(HostOp::begin_edit), 1u);
}

TEST_F(EditorGestureTest, UnderTheIdleCallHostTheGestureEndsAtItsIdleCall) {
    // This host's gestures are ended from effIdle, whatever the letter case of its names.
    vst2host::HostConfig config;
    config.vendor = "ABLETON";
    config.product = "live";
    open_editor_and_click(config);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // Well past the half second, with only editor idle calls: the gesture stays open.
    idle_until(
        *_plugin, [] { return false; }, std::chrono::milliseconds(900));
    EXPECT_EQ(_plugin->count_calls(HostOp::end_edit), 0u);
    _plugin->dispatch(EffOp::idle);
    const auto end = first_call(*_plugin, HostOp::end_edit);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->index, nuclear_power);
    EXPECT_TRUE(end->on_owner_thread);
}

} // namespace
} // namespace e2e
