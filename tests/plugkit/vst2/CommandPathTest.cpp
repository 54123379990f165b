#include "Vst2TestRig.h"

#include "plugkit/commands/PluginCmdInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace test_support;
namespace priority = plugkit::priority;

// Googletest builds a new fixture for each test, so host call counts start afresh and no claim or
// open gesture carries over.
class CommandPath : public ::testing::Test {
protected:
    plugkit::PluginCmdInterface& cmd() { return rig.plugin->use_core(); }

    Rig rig;
};

// The claims, priorities and value limits are the core's (tests/plugkit/frontend); here what
// the VST 2 host hears of them: programs, gestures, automation in the host's order.

TEST_F(CommandPath, ProgramChangeIsTakenAndLeavesNoClaim) {
    cmd().set_param(0, 0.5f, priority::midi);
    rig.dispatch(EffOp::set_program, 0, 0);
    EXPECT_FLOAT_EQ(rig.get_parameter(0), 0.5f); // the program followed the change
    // A claim left by the MIDI change or the program load would make this host value be refused,
    // and 0.5 would stay.
    rig.set_parameter(0, 0.25f);                 // host at once, no claim left
    EXPECT_FLOAT_EQ(rig.get_parameter(0), 0.25f);
    EXPECT_EQ(rig.host.count(HostOp::automate), 0u); // not told to the host
    EXPECT_GE(rig.host.count(HostOp::update_display), 1u);
}

TEST_F(CommandPath, TwoEditorChangesMakeOneGesture) {
    cmd().set_param_and_notify(4, 0.3f, priority::gui_gesture);
    rig.advance_s(0.1);
    cmd().set_param_and_notify(4, 0.4f, priority::gui_gesture);
    rig.plugin->end_gestures();
    EXPECT_EQ(rig.host.count(HostOp::begin_edit), 1u);
    const auto automates = rig.host.calls_of(HostOp::automate);
    ASSERT_EQ(automates.size(), 2u);
    EXPECT_EQ(automates[1].index, 4);
    EXPECT_FLOAT_EQ(automates[1].opt, 0.4f);
    EXPECT_EQ(rig.host.count(HostOp::end_edit), 0u);

    // The open time counts from the last change, not from the first: this pass runs 0.55 s after
    // the gesture began but 0.45 s after its second change. The next one, 0.55 s after that
    // change, ends it.
    rig.advance_s(0.45); // 0.45 s after the last change: still open
    rig.plugin->end_gestures();
    EXPECT_EQ(rig.host.count(HostOp::end_edit), 0u);
    rig.advance_s(0.1);
    rig.plugin->end_gestures();
    // A second pass with nothing left open must not send another end.
    rig.plugin->end_gestures();
    EXPECT_EQ(rig.host.count(HostOp::end_edit), 1u);

    cmd().set_param_and_notify(4, 0.5f, priority::gui_gesture); // a new gesture opens
    EXPECT_EQ(rig.host.count(HostOp::begin_edit), 2u);
}

TEST_F(CommandPath, ReleasedClaimEndsItsGestureAtTheNextPass) {
    cmd().set_param_and_notify(1, 0.3f, priority::gui_gesture);
    cmd().set_param_and_notify(2, 0.3f, priority::gui_gesture);
    // No time passes in this test, so parameter 2 can end only through its release, while
    // parameter 1 stays open.
    cmd().release(2, priority::gui_gesture);
    rig.plugin->end_gestures();
    const auto ends = rig.host.calls_of(HostOp::end_edit);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].index, 2);
}

TEST_F(CommandPath, GesturesUseHostIndices) {
    // Internal parameter 0 stands last in this order, at host index 5, so the begin, the
    // automation and the host's read all use 5.
    rig.plugin->use_param_reorder().set_order({"5_x", "4_x", "3_x", "2_x", "1_x", "0_x"});
    cmd().set_param_and_notify(0, 0.75f, priority::gui_gesture);
    EXPECT_EQ(rig.host.calls_of(HostOp::begin_edit).at(0).index, 5);
    EXPECT_EQ(rig.host.calls_of(HostOp::automate).at(0).index, 5);
    EXPECT_FLOAT_EQ(rig.get_parameter(5), 0.75f);
}

TEST(CommandPathHidden, HiddenParametersSendNothing) {
    RigOptions options;
    options.with_midi = true;
    // Set through the options because the fixture's rig would already be built. The core still
    // accepts the changes and answers as usual; just the calls to the host are left out.
    options.configure = [](StandInDsp& d) { d.info_double["hide_parameters"] = 1.0; };
    Rig rig(options);
    EXPECT_EQ(rig.plugin->use_core().notify_host(1, 0.5f), 1);
    EXPECT_TRUE(rig.plugin->use_core().set_param_and_notify(1, 0.5f, priority::gui_gesture));
    plugkit::ProgramSlot program;
    program.use_values().assign(6, 0.125f);
    rig.plugin->use_core().load_program(program, priority::gui_gesture, false, true);
    EXPECT_EQ(rig.host.count(HostOp::begin_edit), 0u);
    EXPECT_EQ(rig.host.count(HostOp::automate), 0u);
}

TEST_F(CommandPath, LoadProgramTouchesOnlyTheValuesItHas) {
    plugkit::ProgramSlot program;
    program.set_name("Short");
    // Two values for six parameters: 0 and 1 are loaded and reported, which makes two automate
    // calls without a gesture, and parameter 2 keeps its single update.
    program.use_values() = {0.5f, 0.5f};
    rig.plugin->use_core().load_program(program, priority::gui_gesture, false, true);
    EXPECT_FLOAT_EQ(rig.get_parameter(1), 0.5f);
    EXPECT_EQ(rig.dsp->params[2]->updates, 1); // the load of program 0 only
    EXPECT_EQ(rig.host.count(HostOp::automate), 2u);
    EXPECT_EQ(rig.host.count(HostOp::begin_edit), 0u);
    // Not released: the editor's claim holds.
    rig.set_parameter(1, 0.0f);
    EXPECT_FLOAT_EQ(rig.get_parameter(1), 0.5f);

    plugkit::ProgramSlot longer;
    // Nine values for six parameters: the last parameter, index 5, gets its value and the three
    // surplus ones are dropped.
    longer.use_values().assign(9, 0.25f); // more values than parameters
    rig.plugin->use_core().load_program(longer, priority::program, true, false);
    EXPECT_FLOAT_EQ(rig.get_parameter(5), 0.25f);
}

// ---------------------------------------------------------------- threads (tsan)

TEST(CommandPathThreads, ChangesGesturesAndProgramRequestsRunSideBySide) {
    Rig rig;
    rig.advance_s(1000.0);
    std::atomic<bool> stop{false};
    constexpr int rounds = 3000;

    // Audio thread: MIDI changes of parameters 0 .. 2.
    std::thread audio([&] {
        // This thread uses parameters 0 to 2 and the editor thread 3 to 5, so neither is held off
        // by the other's claims.
        for (int i = 0; i < rounds; ++i) {
            rig.plugin->use_core().set_param(i % 3, static_cast<float>(i % 100) / 100.0f,
                                             priority::midi);
        }
    });
    // Editor thread: gestures on parameters 3 .. 5.
    std::thread editor([&] {
        for (int i = 0; i < rounds; ++i) {
            rig.plugin->use_core().set_param_and_notify(3 + i % 3, 0.5f, priority::gui_gesture);
            rig.plugin->use_core().release(3 + i % 3, priority::gui_gesture);
        }
    });
    // Background thread: gesture end passes.
    std::thread background([&] {
        while (!stop.load()) {
            rig.plugin->end_gestures();
        }
    });
    // Dispatcher: program requests on the bank the changes are mirrored into.
    for (int i = 0; i < rounds; ++i) {
        rig.dispatch(EffOp::copy_program, 0);
        char name[32];
        rig.dispatch(EffOp::get_program_name, 0, 0, name);
    }
    audio.join();
    editor.join();
    // The passes go on until both changing threads are done. The extra pass after the joins closes
    // a gesture released after the background thread's last one.
    stop = true;
    background.join();
    rig.plugin->end_gestures();

    // Every gesture that began has ended, once.
    EXPECT_EQ(rig.host.count(HostOp::begin_edit), rig.host.count(HostOp::end_edit));
    // How many gestures there are depends on the scheduling, since a pass may or may not fall
    // between two changes, so the test asks for balance and at least one.
    EXPECT_GE(rig.host.count(HostOp::begin_edit), 1u);
}

} // namespace
