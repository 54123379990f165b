/*
 * Drives the whole editor on a headless window and checks what it loads, where its controls sit,
 * what it asks of the host and what it paints. EditorRig wires the editor to a test DSP object and
 * a recording host; a test moves the pointer or reports a parameter change, steps the manual clock
 * so that the window's timers run, then reads recorded calls, parameter values or pixels. set_norm
 * writes to the DSP object without telling the editor, so a value the controls should start from
 * has to be set before opening.
 */
#include "GuiTestSupport.h"

#include "widgetry/fonts/FontInterface.h"
#include "widgetry/tree/CtrlGroupItem.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace felinade_gui_test {
namespace {

using Op = RecordingHostGui::Op;
using felinade::FelinadeGui;
using felinade::GuiEffect;

TEST(EditorResources, PicturesLoadInTableOrderWithTheFont) {
    EditorRig rig;
    EXPECT_EQ(rig.host->start_up_calls, 1);
    const auto& table = FelinadeGui::picture_table;
    for (int i = 0; i < FelinadeGui::nbr_pictures; ++i) {
        SCOPED_TRACE(table[static_cast<std::size_t>(i)].name);
        // The name map has to give back the row number, because pictures are fetched both by index
        // and by name.
        EXPECT_EQ(FelinadeGui::get_picture_index(table[static_cast<std::size_t>(i)].name), i);
        EXPECT_FALSE(rig.gui.get_picture(i).is_empty());
    }
    EXPECT_EQ(FelinadeGui::get_picture_index("ff_01_00"), 2);
    EXPECT_EQ(FelinadeGui::get_picture_index("ff_01_01"), 3);
    // -1 is not a row, so the result of a lookup needs testing before it is used as an index.
    EXPECT_EQ(FelinadeGui::get_picture_index("no_such_picture"), -1);
    EXPECT_EQ((rig.gui.get_picture("ff_01_01").get_hotspot()), (widgetry::Point{-8, 0}));
    EXPECT_EQ((rig.gui.get_picture("kn_01_spn").get_hotspot()), (widgetry::Point{36, 34}));
    ASSERT_EQ(rig.gui.get_nbr_fonts(), 1);
    EXPECT_NE(rig.gui.get_font(0), nullptr);
}

TEST(EditorResources, MissingPictureFailsInitAndStopsLoading) {
    // Rows before the missing one sit where the editor's own table has them: the name map is
    // shared by the whole process.
    static const std::array<FelinadeGui::PictureRow, 4> rows = {{
        {"arw_06", 9, 9},
        {"bkg", 0, 0},
        {"no_such_picture", 0, 0},
        {"ff_01_01", -8, 0},
    }};
    FelinadeGui gui(rows);
    try {
        gui.init();
        FAIL() << "init accepted a missing picture";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "FelinadeGui::init() : Cannot initialize GUI.");
    }
    // Row 1 comes before the missing row 2 and keeps its picture. Row 3 names a picture that does
    // exist, as the test above loads it, so it is empty only because loading stopped at row 2.
    EXPECT_FALSE(gui.get_picture(1).is_empty());
    EXPECT_TRUE(gui.get_picture(3).is_empty());
}

TEST(EditorFace, ControlsSitAtTheirAnchorsAndAreBoundToTheirParameters) {
    EditorRig rig;
    GuiEffect& effect = rig.gui.use_effect();
    const auto& bindings = rig.gui.get_bindings();
    // Asserted rather than expected, because the checks below index bindings up to 5.
    ASSERT_EQ(bindings.size(), 6u);
    // The five face controls, then the learn frame and the status line over them.
    EXPECT_EQ(rig.gui.use_control_root().get_nbr_controls(), 7);

    struct Expected {
        widgetry::Point anchor;
        widgetry::Rect box;
        int param;
    };
    // Knob numbers and parameter indices differ: knobs 0 to 3 serve parameters 1, 2, 4 and 5, the
    // switch serves 3 and the hidden control serves 0.
    const std::array<Expected, GuiEffect::nbr_knobs> knobs = {{
        {{294, 226}, {-40, -40, 40, 40}, 1},
        {{57, 150}, {-24, -24, 24, 24}, 2},
        {{64, 223}, {-24, -24, 24, 24}, 4},
        {{64, 294}, {-32, -32, 32, 32}, 5},
    }};
    for (int k = 0; k < GuiEffect::nbr_knobs; ++k) {
        SCOPED_TRACE(k);
        const Expected& e = knobs[static_cast<std::size_t>(k)];
        widgetry::Knob& knob = effect.use_knob(k);
        EXPECT_EQ(knob.get_absolute_position(), e.anchor);
        EXPECT_EQ(knob.get_box(), e.box);
        EXPECT_EQ(bindings[static_cast<std::size_t>(e.param)].get_control(), &knob);
        EXPECT_EQ(knob.get_listener(), &effect.use_knob_listener(k));
        EXPECT_EQ(effect.use_knob_listener(k).get_param_index(), e.param);
        // Compares addresses: the listener must hold the DSP object's own parameter, not a copy of
        // it.
        EXPECT_EQ(effect.use_knob_listener(k).use_param(), rig.dsp.use_param(e.param));
    }
    widgetry::FlipFlop& flip = effect.use_switch();
    EXPECT_EQ(flip.get_absolute_position(), (widgetry::Point{334, 74}));
    EXPECT_EQ(flip.get_box(), (widgetry::Rect{0, 0, 39, 25}));
    EXPECT_EQ(bindings[3].get_control(), &flip);
    EXPECT_EQ(effect.use_switch_listener().get_param_index(), 3);

    // Tempo's control is hidden: bound, but not one of the face's.
    const widgetry::ControlInterface* tempo = bindings[0].get_control();
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(bindings[0].use_param(), rig.dsp.use_param(0));
    EXPECT_FALSE(tempo->is_visible());
    // Opening refreshes the bindings, so visibility is checked again afterwards to show that this
    // does not bring the hidden control onto the face.
    rig.open_and_paint();
    EXPECT_FALSE(tempo->is_visible());
    EXPECT_TRUE(effect.use_knob(0).is_visible());

    std::int32_t width = 0;
    std::int32_t height = 0;
    rig.gui.get_size(width, height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 384);
    EXPECT_EQ((rig.window->get_editor_size()), (widgetry::Point{512, 384}));
}

// Knob 1 (Bof) under the pointer on an open editor.
struct KnobGesture : ::testing::Test {
    KnobGesture() {
        rig.set_norm(1, 0.0f);
        rig.open_and_paint();
        // Drops whatever opening asked of the host, so that a test sees only the calls of its own
        // gesture.
        rig.host->clear();
        rig.window->move_to({294, 226});
    }
    widgetry::Knob& knob() { return rig.gui.use_effect().use_knob(0); }
    EditorRig rig;
};

TEST_F(KnobGesture, DragUpwardTakesPriority200ThenGlidesOnWith50) {
    // A quick 128-pixel drag: the value is still on its way to 0.5 when the button goes up.
    rig.window->press();
    // Four steps of 32 pixels take 40 ms. The 128 pixels are worth half the range, so the value is
    // heading from 0 to 0.5, and after 40 ms more it must still be short of 0.45.
    drag_up(*rig.window, rig.clock, 4, 32);
    rig.run_ms(40);
    EXPECT_TRUE(all_calls_for(rig.host->calls_of(Op::take), 1, 200));
    EXPECT_TRUE(all_calls_for(rig.host->calls_of(Op::set_param_and_notify), 1, 200));
    EXPECT_GT(rig.get_norm(1), 0.0f);
    EXPECT_LT(rig.get_norm(1), 0.45f);

    // Separates the calls made while the button was held, which carry 200, from those made after
    // it, which must carry 50. Without this the check for 50 below would meet the earlier calls
    // and fail.
    rig.host->clear();
    rig.window->release();
    rig.run_ms(2000);
    // The claim is given back with the priority it was taken with, 200, even though the value goes
    // on moving with 50.
    EXPECT_TRUE(all_calls_for(rig.host->calls_of(Op::release), 1, 200));
    EXPECT_EQ(rig.host->calls_of(Op::release).size(), 1u);
    EXPECT_TRUE(all_calls_for(rig.host->calls_of(Op::set_param_and_notify), 1, 50));
    EXPECT_NEAR(rig.get_norm(1), 0.5f, 0.01f);
    EXPECT_NEAR(knob().get_value(), 0.5, 0.01);
}

TEST_F(KnobGesture, DragRepaintsOnlyTheKnobsBox) {
    // The knob's anchor (294, 226) with its box of 40 pixels to each side: 294 - 40 = 254, 226 -
    // 40 = 186, 294 + 40 = 334, 226 + 40 = 266.
    const widgetry::Rect box{254, 186, 334, 266};
    rig.window->press();
    for (int i = 0; i < 10; ++i) {
        drag_up(*rig.window, rig.clock, 1, 3);
        const widgetry::Rect invalid = rig.window->get_invalid_area();
        // Read before the paint below deals with the area, and after every small step, so a step
        // that spills over the box is caught where it happens.
        ASSERT_TRUE(invalid.x0 >= box.x0 && invalid.y0 >= box.y0 && invalid.x1 <= box.x1 &&
                    invalid.y1 <= box.y1)
            << invalid.x0 << "," << invalid.y0 << "," << invalid.x1 << "," << invalid.y1;
        rig.window->paint();
    }
    rig.window->release();
}

TEST_F(KnobGesture, DoubleClickSetsTheParameterDefaultWithFlag1) {
    rig.window->press();
    rig.window->release();
    // The second press of the pair arrives as a double click, after an ordinary press and release.
    rig.window->double_click();
    rig.window->release();
    rig.run_ms(100);
    const auto sets = rig.host->calls_of(Op::set_param_and_notify);
    ASSERT_FALSE(sets.empty());
    // front() is the first set since the fixture cleared the record, so this also shows that the
    // plain click before the double click set nothing.
    EXPECT_EQ(sets.front().priority, 1);
    EXPECT_FLOAT_EQ(sets.front().value, rig.dsp.use_param(1)->norm_default);
    EXPECT_FLOAT_EQ(rig.get_norm(1), 0.5f);
}

TEST_F(KnobGesture, RefusedClaimLeavesParameterAndKnobAlone) {
    // From here can_take, take and set_param_and_notify all return false.
    rig.host->grant = false;
    rig.window->press();
    drag_up(*rig.window, rig.clock, 20, 4);
    rig.window->release();
    rig.run_ms(500);
    // The host records a set before it looks at grant, so an empty list means that the editor did
    // not even try once its claim was refused.
    EXPECT_TRUE(rig.host->calls_of(Op::set_param_and_notify).empty());
    EXPECT_FLOAT_EQ(rig.get_norm(1), 0.0f);
    EXPECT_DOUBLE_EQ(knob().get_value(), 0.0);

    // A change from elsewhere that the command path refuses leaves the old value shown too.
    rig.gui.param_changed(1, 0.8f, 100);
    EXPECT_DOUBLE_EQ(knob().get_value(), 0.0);
}

// Judges by the painted lever, which darkens the right half when on. It reads the framebuffer, so
// the window has to be painted first; equal halves count as off.
bool is_switch_on(const widgetry::HeadlessWindow& window) {
    const SwitchInk ink = read_switch_ink(window);
    return ink.right > ink.left;
}

TEST(EditorSwitch, ClickTogglesNuclearPowerWithPriority200) {
    EditorRig rig;
    rig.set_norm(3, 0.0f);
    rig.open_and_paint();
    rig.host->clear();
    // The switch's anchor is (334, 74) and its box 39 by 25, so this point lies 16 right and 12
    // down inside it.
    rig.window->move_to({350, 86});
    for (const float expected : {1.0f, 0.0f}) {
        rig.window->press();
        rig.window->release();
        // The picture changes half-way through the 0.1 s transition.
        const bool was_on = expected == 0.0f;
        // 30 ms is before the middle of the transition at 50 ms, so the old picture must still
        // show; the 40 ms added below make 70 ms, which is past it.
        rig.run_ms(30);
        rig.window->paint();
        EXPECT_EQ(is_switch_on(*rig.window), was_on);
        rig.run_ms(40);
        rig.window->paint();
        EXPECT_EQ(is_switch_on(*rig.window), !was_on);
        // Lets the transition run out, so that a second set sent late in it would be counted below
        // and the next click starts from rest.
        rig.run_ms(200);
        const auto sets = rig.host->calls_of(Op::set_param_and_notify);
        EXPECT_TRUE(all_calls_for(sets, 3, 200));
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_FLOAT_EQ(sets[0].value, expected);
        EXPECT_FLOAT_EQ(rig.get_norm(3), expected);
        rig.host->clear();
    }
}

TEST(EditorBindings, ChangeFromElsewhereMovesTheKnobPicture) {
    EditorRig rig;
    rig.set_norm(2, 0.0f);
    rig.open_and_paint();
    const widgetry::Point anchor{57, 150};
    const auto before = read_indicator_degrees(*rig.window, anchor, 9.0);
    // Knob 1 belongs to parameter 2.
    rig.gui.param_changed(2, 1.0f, 125);
    EXPECT_DOUBLE_EQ(rig.gui.use_effect().use_knob(1).get_value(), 1.0);
    EXPECT_TRUE(rig.window->paint());
    const auto after = read_indicator_degrees(*rig.window, anchor, 9.0);
    ASSERT_TRUE(before && after);
    // The two directions are 90 degrees apart, so a tolerance of 15 cannot take one for the other.
    EXPECT_LT(angle_distance(*before, 225.0), 15.0) << *before; // lower left
    EXPECT_LT(angle_distance(*after, 315.0), 15.0) << *after;   // lower right
}

TEST(EditorBindings, OpeningRefreshesEveryBindingAndItsDefault) {
    EditorRig rig;
    // All six values differ, so a control bound to the wrong parameter shows up. Parameter 3, the
    // switch, gets a full 1.0.
    const std::array<float, 6> values = {0.1f, 0.2f, 0.3f, 1.0f, 0.4f, 0.6f};
    for (int i = 0; i < 6; ++i) {
        rig.set_norm(i, values[static_cast<std::size_t>(i)]);
    }
    rig.open_and_paint();
    const auto& bindings = rig.gui.get_bindings();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const widgetry::ControlInterface& control =
            *bindings[static_cast<std::size_t>(i)].get_control();
        EXPECT_FLOAT_EQ(static_cast<float>(control.get_value()),
                        values[static_cast<std::size_t>(i)]);
        EXPECT_FLOAT_EQ(static_cast<float>(control.get_default_value()),
                        rig.dsp.use_param(i)->norm_default);
    }
    // Opening an open editor again refreshes it and keeps its one timer.
    const std::size_t timers = rig.window->get_timer_manager().get_nbr_timers();
    EXPECT_EQ(timers, 1u); // the posted-change timer
    EXPECT_EQ(rig.gui.open(nullptr), 0);
    EXPECT_EQ(rig.window->get_timer_manager().get_nbr_timers(), timers);
    // Closing tells the DSP object; reopening shows what changed meanwhile.
    rig.gui.close();
    EXPECT_EQ(rig.dsp.gui_closed_calls, 1);
    EXPECT_FALSE(rig.window->is_open());
    rig.set_norm(5, 0.9f);
    rig.open_and_paint();
    // Uses the bindings reference taken before closing: the bindings belong to the editor and
    // outlast a closed window.
    EXPECT_FLOAT_EQ(static_cast<float>(bindings[5].get_control()->get_value()), 0.9f);
}

TEST(EditorBindings, TempoChangeRefreshesOnlyTheTempoBinding) {
    EditorRig rig;
    rig.open_and_paint();
    // Changes all parameters behind the editor's back, so a control shows 0.75 only if its binding
    // was refreshed. This relies on no parameter starting at 0.75.
    for (int i = 0; i < 6; ++i) {
        rig.set_norm(i, 0.75f);
    }
    rig.gui.tempo_changed(150.0f);
    const auto& bindings = rig.gui.get_bindings();
    EXPECT_FLOAT_EQ(static_cast<float>(bindings[0].get_control()->get_value()), 0.75f);
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(
            static_cast<float>(bindings[static_cast<std::size_t>(i)].get_control()->get_value()),
            0.75f);
    }
}

TEST(EditorBindings, ResizableOnlyWhenTheHostAllowsIt) {
    for (const double can_resize : {0.0, 1.0}) {
        // A fresh rig for each case, because the host's answer has to be in place before the
        // editor opens.
        EditorRig rig;
        rig.host->can_resize = can_resize;
        rig.open_and_paint();
        EXPECT_EQ(rig.window->is_resizable(), can_resize != 0.0);
    }
}

TEST(EditorBindings, OutOfRangeIndicesAndNaNAreIgnored) {
    EditorRig rig;
    rig.open_and_paint();
    const double shown = rig.gui.get_bindings()[1].get_control()->get_value();
    rig.gui.param_changed(-1, 0.3f, 100);
    // With six bindings the last valid index is 5, so 6 is the first one past the end.
    rig.gui.param_changed(6, 0.3f, 100);
    rig.gui.param_changed(1, std::nanf(""), 100);
    rig.gui.show_extra_picture(9, 0);
    // A NaN that got through would fail here too, since it equals nothing.
    EXPECT_DOUBLE_EQ(rig.gui.get_bindings()[1].get_control()->get_value(), shown);
}

TEST(EditorBindings, OpenWithoutWindowFails) {
    // No window is set, so open has nothing to show and must report -1 instead of 0.
    FelinadeGui gui;
    EXPECT_EQ(gui.open(nullptr), -1);
}

} // namespace
} // namespace felinade_gui_test
