#include "GuiTestSupport.h"

#include "felinade/tools/face/FaceRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>

namespace felinade_gui_test {
namespace {

using felinade::FelinadeGui;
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

constexpr std::array<int, 2> scales = {1, 2};

// FNV-1a over the framebuffer's pixels (0x00RRGGBB, low byte first).
std::uint64_t hash_face(const widgetry::HeadlessWindow& window) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const std::uint32_t pixel : window.get_framebuffer()) {
        for (int shift = 0; shift < 32; shift += 8) {
            h = (h ^ ((pixel >> shift) & 0xFFU)) * 1099511628211ULL;
        }
    }
    return h;
}

TEST(FaceRender, KnobIndicatorsPointLowerLeftUpAndLowerRight) {
    for (const int scale : scales) {
        felinade::face::FaceRenderer renderer(scale);
        for (const IndicatorCase& c : indicator_cases) {
            renderer.set_value(3, c.value);
            for (int k = 0; k < GuiEffect::nbr_knobs; ++k) {
                renderer.set_value(GuiEffect::knob_places[static_cast<std::size_t>(k)].param_index,
                                   c.value);
            }
            const widgetry::HeadlessWindow& window = renderer.paint();
            for (int k = 0; k < GuiEffect::nbr_knobs; ++k) {
                const GuiEffect::KnobPlace& place =
                    GuiEffect::knob_places[static_cast<std::size_t>(k)];
                SCOPED_TRACE(testing::Message()
                             << place.pointer_picture << " at " << c.value << ", scale " << scale);
                // Well inside the cap, whose radius is about four fifths of the box's half size.
                const double r = 0.4 * place.box.x1 * scale;
                const auto degrees = read_indicator_degrees(
                    window, widgetry::display_scale::scaled(place.anchor, scale), r);
                ASSERT_TRUE(degrees.has_value());
                EXPECT_LT(angle_distance(*degrees, c.degrees), indicator_tolerance)
                    << std::setprecision(6) << *degrees;
            }
        }
    }
}

TEST(FaceRender, SwitchShowsOffAndOn) {
    for (const int scale : scales) {
        SCOPED_TRACE(scale);
        felinade::face::FaceRenderer renderer(scale);
        renderer.set_value(3, 0.0f);
        const SwitchInk off = read_switch_ink(renderer.paint(), scale);
        renderer.set_value(3, 1.0f);
        const SwitchInk on = read_switch_ink(renderer.paint(), scale);
        // The lever's block moves from the left half to the right half.
        EXPECT_GT(off.left, off.right);
        EXPECT_GT(on.right, on.left);
    }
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

// The face at each scale, every parameter at its start (0.5), pixel for pixel: the face at its
// size is the one the editor has always shown; the face at twice the size is its own drawing.
// A change to either picture set, to the layout or to the drawing changes its hash.
TEST(FaceRender, EachScalePaintsItsReferenceFace) {
    struct Reference {
        int scale;
        widgetry::Point size;
        std::uint64_t hash;
    };
    for (const Reference& r : {Reference{1, {512, 384}, 0x5c009fb229b8d4b3ULL},
                               Reference{2, {1024, 768}, 0xb084a9d4b34b3ad8ULL}}) {
        SCOPED_TRACE(r.scale);
        felinade::face::FaceRenderer renderer(r.scale);
        const widgetry::HeadlessWindow& window = renderer.paint();
        ASSERT_EQ(window.get_framebuffer_size(), r.size);
        EXPECT_EQ(hash_face(window), r.hash) << std::hex << hash_face(window);
    }
}

// The face at twice the size is drawn for that size, not enlarged: each of its 2 × 2 blocks,
// brought back to one pixel by majority, agrees with the face at its size (the same drawing,
// the same values), yet outlines, curves, letters and the turned knobs come out finer than
// blocks, so many blocks are mixed, which the face with each pixel doubled never shows.
TEST(FaceRender, TheFaceAtTwiceTheSizeIsNotThePixelDoubledFace) {
    felinade::face::FaceRenderer small_renderer(1);
    felinade::face::FaceRenderer large_renderer(2);
    const widgetry::HeadlessWindow& small = small_renderer.paint();
    const widgetry::HeadlessWindow& large = large_renderer.paint();
    const auto dark = [](std::uint32_t pixel) { return ((pixel >> 8U) & 0xFFU) < 0x80U; };
    int agreeing = 0;
    int mixed = 0;
    for (int y = 0; y < FelinadeGui::face_height; ++y) {
        for (int x = 0; x < FelinadeGui::face_width; ++x) {
            int dark_pixels = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    dark_pixels += dark(large.get_pixel(2 * x + dx, 2 * y + dy)) ? 1 : 0;
                }
            }
            mixed += dark_pixels != 0 && dark_pixels != 4 ? 1 : 0;
            const bool tie = dark_pixels == 2;
            agreeing += tie || (dark_pixels > 2) == dark(small.get_pixel(x, y)) ? 1 : 0;
        }
    }
    constexpr int nbr_pixels = FelinadeGui::face_width * FelinadeGui::face_height;
    EXPECT_GT(agreeing, nbr_pixels * 97 / 100);
    EXPECT_GT(mixed, nbr_pixels * 2 / 100);
}

} // namespace
} // namespace felinade_gui_test
