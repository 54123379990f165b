// MIDI learn from the face on a headless window: the context click reaches the menus instead
// of the controls, learning blinks the control and says so, a controller from the audio side
// binds, and the menus then name the controller.

#include "tests/felinade/editor/GuiTestSupport.h"
#include "tests/support/ScopedConfigHome.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/MidiLearnPart.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"

namespace felinade_gui_test {
namespace {

using felinade::MidiLearnPart;
using plugkit::midi_key::make;

constexpr int bof = 1;
constexpr int tempo = 0;
constexpr widgetry::Point bof_anchor{294, 226};
constexpr widgetry::Point empty_spot{200, 40};

struct LearnRig : EditorRig {
    LearnRig() {
        midi.setup(nullptr, &dsp, nullptr, nullptr);
        midi.reset_control_map();
        midi.set_autobind_mode(false);
        host->midi_mgr = &midi;
        open_and_paint();
    }
    MidiLearnPart& part() { return gui.use_midi_learn(); }
    void context_click(widgetry::Point at) {
        window->move_to(at);
        window->press(widgetry::mouse_button::right);
        window->release(widgetry::mouse_button::right);
    }
    void choose(const std::string& label) {
        widgetry::MenuItem* item = part().use_menu().find_item(label);
        ASSERT_NE(item, nullptr) << label;
        item->choose();
    }
    bool has_item(const std::string& label) {
        return part().use_menu().find_item(label) != nullptr;
    }

    test_support::ScopedConfigHome home;
    plugkit::MidiMgr midi;
};

TEST(MidiLearnFace, ContextClickOnAKnobLearnsItsParameter) {
    LearnRig rig;
    const float before = rig.get_norm(bof);
    rig.context_click(bof_anchor);
    EXPECT_EQ(rig.get_norm(bof), before);
    EXPECT_TRUE(rig.host->calls_of(RecordingHostGui::Op::take).empty());
    EXPECT_TRUE(rig.has_item("Forget NRPN 1"));

    rig.choose(MidiLearnPart::learn_label);
    EXPECT_EQ(rig.midi.get_learn_target(), bof);
    EXPECT_TRUE(rig.part().use_highlight().is_lit());
    EXPECT_NE(rig.part().use_status_line().get_text().find("for Bof"), std::string::npos);
    rig.run_ms(300);
    EXPECT_FALSE(rig.part().use_highlight().is_lit()); // blinks
    // A red frame shows on the face round the knob when lit.
    rig.run_ms(250);
    rig.window->paint();
    EXPECT_TRUE(rig.part().use_highlight().is_lit());
    EXPECT_EQ(rig.window->get_pixel(294 - 40 - 2, 226), felinade::LearnHighlight::colour);

    // A controller arrives on the audio side.
    rig.midi.apply_controller_event(make(7, 0), 16383);
    rig.run_ms(40);
    EXPECT_EQ(rig.midi.get_learn_target(), -1);
    EXPECT_FALSE(rig.part().use_highlight().is_running());
    EXPECT_EQ(rig.part().use_status_line().get_text(), "Bof follows CC 7");
    rig.context_click(bof_anchor);
    EXPECT_TRUE(rig.has_item("Forget CC 7"));
    rig.choose("Forget CC 7");
    EXPECT_EQ(rig.midi.find_key(bof), -1);
    rig.context_click(bof_anchor);
    EXPECT_TRUE(rig.part().use_menu().find_item(MidiLearnPart::forget_label)->is_disabled());
    // The status line goes after a few seconds.
    rig.run_ms(4100);
    EXPECT_FALSE(rig.part().use_status_line().is_showing());
}

TEST(MidiLearnFace, SecondChoiceOrAClickCancelsAndLeavesTheMap) {
    LearnRig rig;
    const auto map = rig.midi.get_control_map();
    rig.context_click(bof_anchor);
    rig.choose(MidiLearnPart::learn_label);
    rig.context_click(bof_anchor);
    EXPECT_TRUE(rig.part().use_menu().find_item(MidiLearnPart::learn_label)->is_checked());
    rig.choose(MidiLearnPart::learn_label);
    EXPECT_EQ(rig.midi.get_learn_target(), -1);

    rig.context_click(bof_anchor);
    rig.choose(MidiLearnPart::learn_label);
    const float before = rig.get_norm(bof);
    rig.window->move_to(bof_anchor);
    rig.window->press();
    rig.window->move_by({0, -40});
    rig.window->release();
    EXPECT_EQ(rig.midi.get_learn_target(), -1);
    EXPECT_EQ(rig.get_norm(bof), before); // the click cancelled, it did not turn the knob
    rig.run_ms(40);
    EXPECT_FALSE(rig.part().use_highlight().is_running());
    EXPECT_EQ(rig.midi.get_control_map(), map);
}

TEST(MidiLearnFace, FaceMenuOffersEveryParameterAndTheOptions) {
    LearnRig rig;
    rig.context_click(empty_spot);
    for (const char* label : {"Tempo (NRPN 0)", "Vin Rouge (NRPN 5)", MidiLearnPart::nrpn_label,
                              MidiLearnPart::autobind_label, MidiLearnPart::save_label,
                              MidiLearnPart::load_label, MidiLearnPart::forget_all_label}) {
        EXPECT_TRUE(rig.has_item(label)) << label;
    }
    EXPECT_TRUE(rig.part().use_menu().find_item(MidiLearnPart::nrpn_label)->is_checked());
    EXPECT_FALSE(rig.part().use_menu().find_item(MidiLearnPart::autobind_label)->is_checked());

    // Tempo has no control: learning shows on the status line only.
    rig.choose("Tempo (NRPN 0)");
    EXPECT_EQ(rig.midi.get_learn_target(), tempo);
    EXPECT_FALSE(rig.part().use_highlight().is_running());
    rig.midi.apply_controller_event(make(101, 3), 0);
    rig.run_ms(40);
    EXPECT_EQ(rig.part().use_status_line().get_text(), "Tempo follows RPN 3");

    rig.context_click(empty_spot);
    rig.choose(MidiLearnPart::autobind_label);
    EXPECT_EQ(rig.midi.use_options().autobind_mode, 1);
    rig.context_click(empty_spot);
    rig.choose(MidiLearnPart::forget_all_label);
    EXPECT_TRUE(rig.midi.get_control_map().empty());
}

} // namespace
} // namespace felinade_gui_test
