// The editor at twice its size: how a host's factor becomes a scale, where every part of the
// face then sits, that a knob's whole range takes 512 pixels, that the scale may change while
// the window is open, and that the screen's scale applies when the host says nothing.

#include "tests/felinade/editor/GuiTestSupport.h"

#include "felinade/editor/StatusLine.h"

#include <cmath>
#include <limits>

namespace felinade_gui_test {
namespace {

using felinade::FelinadeGui;
using felinade::GuiEffect;

TEST(EditorScale, FactorsRoundToTheNearerOfOneAndTwo) {
    struct Case {
        double factor;
        int scale;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const Case c :
         {Case{1.0, 1}, Case{1.25, 1}, Case{1.49, 1}, Case{1.5, 2}, Case{2.0, 2}, Case{3.0, 2},
          Case{inf, 2}, Case{0.5, 1}, Case{0.0, 1}, Case{-2.0, 1}, Case{nan, 1}}) {
        SCOPED_TRACE(c.factor);
        EditorRig rig;
        EXPECT_EQ(rig.gui.set_scale(c.factor), c.scale);
        EXPECT_EQ(rig.gui.get_scale(), c.scale);
        std::int32_t width = 0;
        std::int32_t height = 0;
        rig.gui.get_size(width, height);
        EXPECT_EQ(width, 512 * c.scale);
        EXPECT_EQ(height, 384 * c.scale);
    }
}

TEST(EditorScale, AtTwoEveryPartSitsAtTwiceItsPlace) {
    EditorRig rig;
    rig.gui.set_scale(2.0);
    rig.open_and_paint();
    EXPECT_EQ(rig.window->get_framebuffer_size(), (widgetry::Point{1024, 768}));
    GuiEffect& effect = rig.gui.use_effect();
    for (int k = 0; k < GuiEffect::nbr_knobs; ++k) {
        SCOPED_TRACE(k);
        const GuiEffect::KnobPlace& place = GuiEffect::knob_places[static_cast<std::size_t>(k)];
        const widgetry::Knob& knob = effect.use_knob(k);
        EXPECT_EQ(knob.get_absolute_position(),
                  (widgetry::Point{2 * place.anchor.x, 2 * place.anchor.y}));
        EXPECT_EQ(knob.get_box(), (widgetry::Rect{2 * place.box.x0, 2 * place.box.y0,
                                                  2 * place.box.x1, 2 * place.box.y1}));
        EXPECT_EQ(knob.get_pixel_scale(), 2);
    }
    const widgetry::FlipFlop& flip = effect.use_switch();
    EXPECT_EQ(flip.get_absolute_position(), (widgetry::Point{668, 148}));
    EXPECT_EQ(flip.get_box(), (widgetry::Rect{0, 0, 78, 50}));
    const felinade::StatusLine& status = rig.gui.use_midi_learn().use_status_line();
    EXPECT_EQ(status.get_box().moved(status.get_absolute_position()),
              (widgetry::Rect{0, 732, 1024, 768}));
    EXPECT_EQ(rig.gui.get_picture("kn_01_spn", 2).get_hotspot(), (widgetry::Point{72, 68}));
    EXPECT_EQ(rig.gui.get_picture("ff_01_01", 2).get_hotspot(), (widgetry::Point{-16, 0}));
}

// The whole range is 256 pixels of vertical drag at 1 and 512 at 2: the same length on a screen
// of twice the density.
TEST(EditorScale, AKnobsWholeRangeTakes256PixelsTimesTheScale) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        EditorRig rig;
        rig.gui.set_scale(scale);
        rig.set_norm(1, 0.0f);
        rig.open_and_paint();
        rig.window->move_to({294 * scale, 226 * scale});
        rig.window->press();
        drag_up(*rig.window, rig.clock, 32, 4 * scale); // half the range
        rig.run_ms(2000);
        EXPECT_NEAR(rig.get_norm(1), 0.5f, 0.01f);
        drag_up(*rig.window, rig.clock, 32, 4 * scale); // the other half
        rig.window->release();
        rig.run_ms(2000);
        EXPECT_NEAR(rig.get_norm(1), 1.0f, 0.001f);
    }
}

TEST(EditorScale, ChangingTheScaleWhileOpenResizesAndKeepsTheValues) {
    EditorRig rig;
    rig.set_norm(1, 0.25f);
    rig.open_and_paint();
    const std::vector<std::uint32_t> face_at_one = rig.window->get_framebuffer();

    EXPECT_EQ(rig.gui.set_scale(2.0), 2);
    EXPECT_EQ(rig.window->get_editor_size(), (widgetry::Point{1024, 768}));
    EXPECT_EQ(rig.window->get_invalid_area(), (widgetry::Rect{0, 0, 1024, 768}));
    ASSERT_TRUE(rig.window->paint());
    EXPECT_EQ(rig.window->get_framebuffer_size(), (widgetry::Point{1024, 768}));
    EXPECT_DOUBLE_EQ(rig.gui.use_effect().use_knob(0).get_value(), 0.25);

    // Back at 1 the face is the one it was, pixel for pixel.
    EXPECT_EQ(rig.gui.set_scale(1.0), 1);
    ASSERT_TRUE(rig.window->paint());
    EXPECT_EQ(rig.window->get_framebuffer(), face_at_one);
}

TEST(EditorScale, TheScreensScaleAppliesUntilTheHostChoosesOne) {
    EditorRig rig;
    rig.window->set_screen_scale(2);
    EXPECT_EQ(rig.gui.get_scale(), 2);
    std::int32_t width = 0;
    std::int32_t height = 0;
    rig.gui.get_size(width, height);
    EXPECT_EQ(width, 1024);
    rig.open_and_paint();
    EXPECT_EQ(rig.window->get_framebuffer_size(), (widgetry::Point{1024, 768}));
    EXPECT_EQ(rig.gui.use_effect().use_knob(0).get_absolute_position(),
              (widgetry::Point{588, 452}));

    rig.gui.set_scale(1.0);
    EXPECT_EQ(rig.gui.get_scale(), 1);
    rig.gui.close();
    rig.open_and_paint();
    EXPECT_EQ(rig.window->get_framebuffer_size(), (widgetry::Point{512, 384}));
}

// Some hosts choose the scale as soon as the editor object exists, before it has loaded its
// pictures: the choice holds once they are.
TEST(EditorScale, AScaleChosenBeforeInitHolds) {
    FelinadeGui gui;
    GuiDsp dsp;
    gui.set_dsp(&dsp);
    EXPECT_EQ(gui.set_scale(2.0), 2);
    gui.init();
    gui.set_default_state();
    EXPECT_EQ(gui.get_scale(), 2);
    EXPECT_EQ(gui.use_effect().use_knob(0).get_pixel_scale(), 2);
}

TEST(EditorScale, WithoutThePicturesAtTwoTheEditorStaysAtOne) {
    // "bkg_2x" loads at 1; nothing is called "bkg_2x_2x".
    static const std::array<FelinadeGui::PictureRow, 1> rows = {{{"bkg_2x", 0, 0}}};
    FelinadeGui gui(rows);
    GuiDsp dsp;
    gui.set_dsp(&dsp);
    gui.init();
    EXPECT_FALSE(gui.has_scale(2));
    EXPECT_EQ(gui.set_scale(2.0), 1);
    EXPECT_EQ(gui.get_scale(), 1);
}

} // namespace
} // namespace felinade_gui_test
