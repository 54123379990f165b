#include "GuiTestSupport.h"

#include "felinade/tools/face/FaceRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>

namespace felinade_gui_test {
namespace {

using felinade::GuiEffect;

// Where each knob's indicator points (degrees counter-clockwise from 3 o'clock) for a value:
// lower left at 0, straight up at 0.5, lower right at 1.
struct IndicatorCase {
    float value;
    double degrees;
};
constexpr std::array<IndicatorCase, 3> indicator_cases = {
    {{0.0f, 225.0}, {0.5f, 90.0}, {1.0f, 315.0}}};
// The pictures' generator points its indicators within 3 degrees (the worst measured is 3.0,
// for kn_03_spn at 0.5); a knob 9 degrees off is a wrong picture.
constexpr double indicator_tolerance = 3.5;

TEST(FaceRender, KnobIndicatorsPointLowerLeftUpAndLowerRight) {
    felinade::face::FaceRenderer renderer;
    for (const IndicatorCase& c : indicator_cases) {
        renderer.set_value(3, c.value);
        for (int k = 0; k < GuiEffect::nbr_knobs; ++k) {
            renderer.set_value(GuiEffect::knob_places[static_cast<std::size_t>(k)].param_index,
                               c.value);
        }
        const widgetry::HeadlessWindow& window = renderer.paint();
        for (int k = 0; k < GuiEffect::nbr_knobs; ++k) {
            const GuiEffect::KnobPlace& place = GuiEffect::knob_places[static_cast<std::size_t>(k)];
            SCOPED_TRACE(testing::Message() << place.pointer_picture << " at " << c.value);
            // Well inside the cap, whose radius is about four fifths of the box's half size.
            const double r = 0.4 * place.box.x1;
            const auto degrees = read_indicator_degrees(window, place.anchor, r);
            ASSERT_TRUE(degrees.has_value());
            EXPECT_LT(angle_distance(*degrees, c.degrees), indicator_tolerance)
                << std::setprecision(6) << *degrees;
        }
    }
}

TEST(FaceRender, SwitchShowsOffAndOn) {
    felinade::face::FaceRenderer renderer;
    renderer.set_value(3, 0.0f);
    const SwitchInk off = read_switch_ink(renderer.paint());
    renderer.set_value(3, 1.0f);
    const SwitchInk on = read_switch_ink(renderer.paint());
    // The lever's block moves from the left half to the right half.
    EXPECT_GT(off.left, off.right);
    EXPECT_GT(on.right, on.left);
}

TEST(FaceRender, WritesTheWholeFaceAsPng) {
    felinade::face::FaceRenderer renderer;
    const auto path = std::filesystem::temp_directory_path() / "felinade-face-test.png";
    ASSERT_TRUE(renderer.write_png(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
    const widgetry::HeadlessWindow& window = renderer.paint();
    EXPECT_EQ(window.get_framebuffer_size(), (widgetry::Point{512, 384}));
}

} // namespace
} // namespace felinade_gui_test
