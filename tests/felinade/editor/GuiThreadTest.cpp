/*
 * Checks that parameter changes from other threads and from a VST2 host reach the editor's
 * controls, and which of two competing changes wins. A change made off the editor's thread is
 * posted and shown only when the window is ticked, so each test plays the editor's thread itself
 * by stepping the manual clock and ticking. The first tests use EditorRig with its recording host;
 * the later ones use a fixture that joins the editor to the real plugin adapter and a fake host,
 * so that claims, priorities and host notifications take their real path.
 */
#include "GuiTestSupport.h"

#include "tests/plugkit/vst2/Vst2TestRig.h"

#include "plugkit/programs/BankManager.h"
#include "plugkit/vst2/HostGuiVst2.h"
#include "plugkit/vst2/Vst2PlatformPlugin.h"

#include <gtest/gtest.h>

#include <thread>

namespace felinade_gui_test {
namespace {

using felinade::FelinadeGui;

// Ticks the window on this (the editor's) thread until done is set, then a little longer.
void tick_until(EditorRig& rig, const std::atomic<bool>& done) {
    // Ticks while the other thread is still posting, so that posting and delivery overlap.
    while (!done.load()) {
        rig.run_ms(10);
        rig.window->paint();
    }
    // done says only that the last change was posted. These six steps of 10 ms give the timer time
    // to deliver it, and the paint then puts it into the framebuffer.
    rig.run_ms(60);
    rig.window->paint();
}

TEST(PostedChanges, ChangesFromAnotherThreadEndUpShownOnTheEditorThread) {
    EditorRig rig;
    rig.set_norm(4, 0.0f);
    rig.open_and_paint();
    constexpr int nbr_changes = 2000;
    constexpr float last_value = 0.8f;
    std::atomic<bool> done{false};
    std::thread source([&] {
        for (int i = 0; i < nbr_changes; ++i) {
            // The loop ends at 1999 / 2000 = 0.9995, well away from last_value, so a stale change
            // left on the knob would be noticed.
            rig.gui.param_changed(4, static_cast<float>(i) / nbr_changes, 125);
        }
        rig.gui.param_changed(4, last_value, 125);
        // Set after the last change, so that the ticks following it cannot miss that change.
        done = true;
    });
    tick_until(rig, done);
    source.join();
    const widgetry::Knob& knob = rig.gui.use_effect().use_knob(2);
    EXPECT_FLOAT_EQ(static_cast<float>(knob.get_value()), last_value);
    // The last value was asked for with its own priority, on the editor's thread.
    const auto asked = rig.host->calls_of(RecordingHostGui::Op::can_take);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().index, 4);
    EXPECT_EQ(asked.back().priority, 125);
    // Repainted: the indicator points lower right (0.8 of the sweep).
    const auto degrees = read_indicator_degrees(*rig.window, {64, 223}, 9.6);
    ASSERT_TRUE(degrees.has_value());
    // The sweep runs from 225 degrees at 0 down through 270 degrees, so 0.8 gives 360 * (0.625 -
    // 0.6) = 9 degrees.
    EXPECT_LT(angle_distance(*degrees, 360.0 * (0.625 - 0.75 * last_value)), 15.0);
}

TEST(PostedChanges, NewerChangeOnTheEditorThreadWinsOverAnOlderPostedOne) {
    EditorRig rig;
    rig.open_and_paint();
    // Joined at once, so 0.1 is already posted, but not delivered for want of a tick, when 0.9
    // arrives. The older change has the higher priority, 125 against 100, so it is age that
    // decides.
    std::thread([&] { rig.gui.param_changed(5, 0.1f, 125); }).join();
    rig.gui.param_changed(5, 0.9f, 100);
    rig.run_ms(100);
    EXPECT_FLOAT_EQ(static_cast<float>(rig.gui.get_bindings()[5].get_control()->get_value()), 0.9f);
}

// The editor on the real adapter's command path: the module entry's assembly without a host
// window, the worker thread or MIDI.
struct RealCommandPath : ::testing::Test {
    static constexpr std::uint32_t start_ms = 1'000'000;

    RealCommandPath() {
        clock.set_time_ms(start_ms);
        widgetry::MouseCompatibility::set(widgetry::MouseCompatibility::relative);
        dsp->set_host(&host_dsp);
        gui->set_window(window);
        plugkit::BankManager bank;
        bank.set_nbr_programs(1);
        // One program with all six values at 0, so each test starts from parameters at 0.
        bank.use_program(0).use_values().assign(6, 0.0f);
        // The plugin takes ownership of the DSP object and the editor here; the raw pointers stay
        // usable only while it lives.
        plugin = new plugkit::Vst2PlatformPlugin(
            &test_support::FakeHost::callback, std::unique_ptr<plugkit::DspInterface>(dsp),
            std::unique_ptr<plugkit::GuiInterface>(gui), nullptr, bank, 0x466C6E64, nullptr);
        auto* host_gui = new plugkit::HostGuiVst2('/');
        host_gui->set_plugin(plugin);
        // Has to wait until the plugin exists, as the host services need it, and comes before init
        // and open.
        gui->set_host(host_gui);
        gui->set_dsp(dsp);
        plugin->init();
        plugin->start();
        plugin->set_program(0);
        clock.advance_ms(1000); // the program's claim is released; let time pass anyway
        if (gui->open(nullptr) != 0) {
            throw std::runtime_error("the headless window did not open");
        }
        window->paint_all();
        // Forgets the calls made during the set-up, so that the counts in the tests start at zero.
        host.clear();
    }
    ~RealCommandPath() override {
        gui->close();
        // Done in the destructor's body, while the fake host and the clock still exist; members
        // are destroyed only afterwards.
        delete plugin; // and with it the DSP object and the editor
    }
    void run_ms(std::uint32_t ms) {
        // Rounds up to whole steps of 10 ms: 25 would advance the clock by 30.
        for (std::uint32_t t = 0; t < ms; t += 10) {
            clock.advance_ms(10);
            window->tick();
        }
    }
    float host_parameter(int index) {
        // Asks through the effect record's function pointer, as a host does, instead of looking
        // into the DSP object.
        return plugin->use_effect_record()->get_parameter(plugin->use_effect_record(), index);
    }

    test_support::FakeHost host;
    sys::ManualClock clock;
    // Refers to clock, so it must stay declared below it: members are built in this order and
    // destroyed in reverse.
    sys::ScopedClock scoped_clock{clock};
    test_support::FakeHostDsp host_dsp;
    GuiDsp* dsp = new GuiDsp;
    FelinadeGui* gui = new FelinadeGui;
    widgetry::HeadlessWindow* window = new widgetry::HeadlessWindow({512, 384});
    plugkit::Vst2PlatformPlugin* plugin = nullptr;
};

TEST_F(RealCommandPath, DraggedKnobWinsOverHostAutomationAndOpensOneGesture) {
    window->move_to({294, 226});
    window->press();
    drag_up(*window, clock, 32, 4);
    run_ms(300);
    const widgetry::Knob& knob = gui->use_effect().use_knob(0);
    const double shown = knob.get_value();
    EXPECT_GT(shown, 0.4);
    EXPECT_NEAR(host_parameter(1), shown, 1e-6);
    // The many small moves of one drag make many automate calls but must share a single
    // begin_edit.
    EXPECT_EQ(host.count(plugkit::vst2::HostOp::begin_edit), 1u);
    EXPECT_GT(host.count(plugkit::vst2::HostOp::automate), 1u);

    // Host automation (priority 100) is refused while the user holds the knob.
    plugin->use_effect_record()->set_parameter(plugin->use_effect_record(), 1, 0.05f);
    EXPECT_NEAR(host_parameter(1), shown, 1e-6);
    EXPECT_DOUBLE_EQ(knob.get_value(), shown);
    // Released only now, so the user's claim is still held when the automation above is tried.
    window->release();
}

TEST_F(RealCommandPath, HostAutomationDuringTheGlideWins) {
    window->move_to({294, 226});
    window->press();
    drag_up(*window, clock, 4, 32); // a quick drag: the value still glides after the release
    window->release();
    run_ms(20);
    const widgetry::Knob& knob = gui->use_effect().use_knob(0);
    // Makes sure the glide is still under way; left alone it would end near 0.5.
    ASSERT_LT(knob.get_value(), 0.45);
    plugin->use_effect_record()->set_parameter(plugin->use_effect_record(), 1, 0.9f);
    // The glide asks with a lower priority than the automation's 100. A second is ample for it to
    // finish, so 0.9 still standing shows that it was given up.
    run_ms(1000);
    EXPECT_FLOAT_EQ(host_parameter(1), 0.9f);
    EXPECT_FLOAT_EQ(static_cast<float>(knob.get_value()), 0.9f);
}

TEST_F(RealCommandPath, MidiChangeFromTheAudioThreadMovesTheIdleKnob) {
    std::atomic<bool> done{false};
    std::thread audio([&] {
        EXPECT_TRUE(plugin->use_core().set_param(2, 0.7f, plugkit::priority::midi));
        done = true;
    });
    while (!done.load()) {
        run_ms(10);
    }
    audio.join();
    run_ms(60);
    EXPECT_FLOAT_EQ(static_cast<float>(gui->use_effect().use_knob(1).get_value()), 0.7f);
    // run_ms only ticks, so the moved knob must still be waiting to be painted.
    EXPECT_TRUE(window->paint());
}

TEST_F(RealCommandPath, SwitchClickTogglesNuclearPowerThroughTheCommandPath) {
    window->move_to({350, 86});
    window->press();
    window->release();
    run_ms(100);
    // The program set the switch to 0, so one click takes it to 1.
    EXPECT_FLOAT_EQ(host_parameter(3), 1.0f);
    EXPECT_EQ(host.count(plugkit::vst2::HostOp::begin_edit), 1u);
}

} // namespace
} // namespace felinade_gui_test
