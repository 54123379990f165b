// MIDI learn from the face on a headless window: the context click reaches the menus instead
// of the controls, learning blinks the control and says so, a controller from the audio side
// binds, and the menus then name the controller.

#include "tests/felinade/editor/GuiTestSupport.h"
#include "tests/support/ScopedConfigHome.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/MidiLearnPart.h"
#include "plugkit/frontend/EditorChannelService.h"
#include "plugkit/frontend/InProcessEditorChannel.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/PersistentKeyList.h"
#include "widgetry/messages/TextInputFinished.h"

#include <filesystem>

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
        host->channel = &channel;
        open_and_paint();
    }
    // The editor closes before the managers it uses go.
    ~LearnRig() {
        gui.close();
        host->channel = nullptr;
        dsp.setting_mgr = nullptr;
    }
    LearnRig(const LearnRig&) = delete;
    LearnRig& operator=(const LearnRig&) = delete;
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

    // Gives the editor a settings manager with the MIDI manager as its client.
    void add_settings() {
        dsp.info_string["manufacturer"] = "Quarnix";
        settings.init(dsp);
        settings.add_client(midi);
        dsp.setting_mgr = &settings;
    }
    void finish_entry(const std::string& text, bool accepted) {
        widgetry::TextInputFinished finished(text, accepted);
        part().process_message(finished);
    }
    const std::string& status() { return part().use_status_line().get_text(); }

    test_support::ScopedConfigHome home;
    plugkit::MidiMgr midi;
    plugkit::SettingMgr settings;
    plugkit::EditorChannelService service{dsp, &midi};
    plugkit::InProcessEditorChannel channel{service};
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

// The learn frame and the status line grow with the face; a frame shown while the scale changes
// moves with its knob.
TEST(MidiLearnFace, TheFrameAndTheStatusLineFollowTheScale) {
    LearnRig rig;
    rig.context_click(bof_anchor);
    rig.choose(MidiLearnPart::learn_label);
    ASSERT_TRUE(rig.part().use_highlight().is_lit());
    rig.gui.set_scale(2.0);
    rig.window->paint();
    // The knob's box starts 80 pixels left of its anchor at (588, 452); the frame lies 6 pixels
    // outside it, 4 pixels thick.
    const felinade::LearnHighlight& frame = rig.part().use_highlight();
    ASSERT_TRUE(frame.is_lit());
    EXPECT_EQ(frame.get_box().moved(frame.get_absolute_position()),
              (widgetry::Rect{502, 366, 674, 538}));
    for (const int x : {502, 505}) {
        EXPECT_EQ(rig.window->get_pixel(x, 452), felinade::LearnHighlight::colour) << x;
    }
    EXPECT_NE(rig.window->get_pixel(506, 452), felinade::LearnHighlight::colour);
    // The status line: the bottom 36 pixels, its text light on dark in the large font.
    const widgetry::Rect line{0, 732, 1024, 768};
    EXPECT_EQ(rig.part().use_status_line().get_box().moved(
                  rig.part().use_status_line().get_absolute_position()),
              line);
    EXPECT_EQ(rig.window->get_pixel(1, 733), felinade::StatusLine::back_colour);
    // Capitals take 8 rows of the small font; in the large one they take 16.
    int text_rows = 0;
    for (int y = line.y0; y < line.y1; ++y) {
        bool light = false;
        for (int x = line.x0; x < line.x1 && !light; ++x) {
            light = ((rig.window->get_pixel(x, y) >> 8U) & 0xFFU) > 0x80U;
        }
        text_rows += light ? 1 : 0;
    }
    EXPECT_GE(text_rows, 16);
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

TEST(MidiLearnFace, SaveAndLoadFromTheFaceSayWhatHappened) {
    LearnRig rig;
    rig.add_settings();
    const auto file = rig.home.config() / "Quarnix" / "Felinade" / "Felinade.conf";
    rig.midi.bind(bof, 7, 0);
    rig.context_click(empty_spot);
    rig.choose(MidiLearnPart::save_label);
    EXPECT_EQ(rig.status(), "Saved " + file.string());
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string recorded;
    sys::PersistentKeyList("Quarnix/Felinade/Autoload", true)
        .read_value(plugkit::SettingAutoload::file_value, recorded);
    EXPECT_EQ(recorded, file.string());
    // The status line shows across the bottom of the face.
    rig.window->paint();
    EXPECT_EQ(rig.window->get_pixel(2, 382), felinade::StatusLine::back_colour);

    // The file name entry: Escape changes nothing, Enter loads the file.
    rig.midi.bind(bof, 8, 0);
    rig.finish_entry(file.string(), false);
    EXPECT_EQ(rig.midi.find_key(bof), make(8, 0));
    rig.finish_entry(file.string(), true);
    EXPECT_EQ(rig.midi.find_key(bof), make(7, 0));
    EXPECT_EQ(rig.status(), "Loaded " + file.string());

    // Failures say what failed and keep the state.
    const auto map = rig.midi.get_control_map();
    const auto missing = rig.home.root() / "missing.conf";
    rig.finish_entry(missing.string(), true);
    EXPECT_EQ(rig.status().rfind("Cannot load " + missing.string() + ": cannot open", 0), 0u)
        << rig.status();
    EXPECT_EQ(rig.midi.get_control_map(), map);
    std::filesystem::remove(file);
    std::filesystem::create_directories(file); // a folder where the file should be
    rig.context_click(empty_spot);
    rig.choose(MidiLearnPart::save_label);
    EXPECT_EQ(rig.status().rfind("Cannot save " + file.string() + ": ", 0), 0u) << rig.status();
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // A long line keeps its beginning and its end.
    const std::string& shown = rig.part().use_status_line().get_shown_text();
    EXPECT_LT(shown.size(), rig.status().size());
    EXPECT_EQ(shown.rfind("Cannot save ", 0), 0u) << shown;
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_EQ(rig.status().substr(rig.status().size() - 4), shown.substr(shown.size() - 4));
    // The headless window has no text entry.
    rig.context_click(empty_spot);
    rig.choose(MidiLearnPart::load_label);
    EXPECT_EQ(rig.status(), "Cannot open the text entry");
}

} // namespace
} // namespace felinade_gui_test
