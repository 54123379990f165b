// Painting the editor-sized face through the headless window: a full 512 × 384 repaint and the
// repaint of one knob's box during a drag, with pictures of the editor's sizes.

#include "widgetry/controls/FlipFlop.h"
#include "widgetry/controls/Knob.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicData8.h"
#include "widgetry/tree/BackgroundItem.h"
#include "widgetry/tree/CtrlGroupItem.h"
#include "widgetry/window/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace widgetry;

// Shared by the background, the knobs and the switch; the pixels generated here use only indexes 0
// and 1.
constexpr std::uint8_t palette[] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};

// A round cap with a soft edge, palette index and alpha per pixel.
std::vector<std::uint8_t> disc_pixels(int w, int h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 2));
    // The disc takes the shorter side, so a 73 × 69 picture gets a radius of 34.5 and stays
    // transparent beyond it at the left and right.
    const double r = std::min(w, h) / 2.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            // Alpha falls from 255 to 0 over the last pixel inside the radius: with r = 34.5, a
            // pixel at d = 34 gets 127, and one at d = 33.5 or less gets 255.
            const double a = std::clamp((r - d) * 255.0, 0.0, 255.0);
            const auto i = static_cast<std::size_t>(y * w + x) * 2;
            // A bar three rows high from the centre to the right edge takes index 1, which makes
            // the disc's angle visible when a knob turns it.
            pixels[i] = (x > w / 2 && std::abs(y - h / 2) < 2) ? 1 : 0;
            pixels[i + 1] = static_cast<std::uint8_t>(a);
        }
    }
    return pixels;
}

// The face: background, four turned knobs and the switch, as the editor places them.
struct Face {
    // The hotspot is a point in the picture, the anchor a point in the window. The box reaches
    // half_box to each side of the anchor and must hold the disc at every angle: the first knob's
    // radius of 34.5 fits in 40.
    struct KnobSpec {
        int w, h;
        Point hotspot, anchor;
        int half_box;
    };
    static constexpr std::array<KnobSpec, 4> specs{{{73, 69, {36, 34}, {294, 226}, 40},
                                                    {35, 41, {18, 22}, {57, 150}, 24},
                                                    {40, 39, {20, 19}, {64, 223}, 24},
                                                    {56, 53, {29, 27}, {64, 294}, 32}}};

    Face() : bkg_pixels(std::size_t{512} * 384), window({512, 384}) {
        for (std::size_t i = 0; i < bkg_pixels.size(); ++i) {
            // Runs of seven equal pixels; 512 is no multiple of 14, so the stripes shift from row
            // to row.
            bkg_pixels[i] = static_cast<std::uint8_t>((i / 7) % 2);
        }
        bkg_data = std::make_unique<PicData8>(512, 384, bkg_pixels.data(), palette);
        Picture bkg;
        bkg.set_pic_data(bkg_data.get());
        background.set_picture(bkg);
        background.set_position({0, 0});
        for (std::size_t k = 0; k < specs.size(); ++k) {
            const KnobSpec& s = specs[k];
            knob_pixels[k] = disc_pixels(s.w, s.h);
            // The picture data gets a raw pointer into the vector, so the vector is a member and
            // is not resized afterwards.
            knob_data[k] =
                std::make_unique<AlphaPicData8>(s.w, s.h, knob_pixels[k].data(), palette);
            Picture pointer;
            pointer.set_pic_data(knob_data[k].get(), s.hotspot);
            knobs[k].set_pointer_picture(pointer);
            knobs[k].set_rotate_pointers(true);
            knobs[k].set_box({-s.half_box, -s.half_box, s.half_box, s.half_box});
            knobs[k].set_position(s.anchor);
            // The knobs start at 0.3, 0.4, 0.5 and 0.6, so each is drawn at a different value.
            knobs[k].set_value_external(0.3 + 0.1 * static_cast<double>(k), 1);
            root.add_control(knobs[k]);
        }
        switch_pixels = disc_pixels(31, 25);
        switch_data = std::make_unique<AlphaPicData8>(31, 25, switch_pixels.data(), palette);
        Picture state;
        state.set_pic_data(switch_data.get());
        flip.set_state_picture(0, state);
        flip.set_state_picture(1, state);
        flip.set_box({0, 0, 39, 25});
        flip.set_position({334, 74});
        root.add_control(flip);
        root.set_position({0, 0});
        window.set_background_root(&background);
        window.set_control_root(&root);
        window.open(nullptr);
    }
    // The destructor body runs before any member is destroyed, so the window closes while both
    // trees and their pictures still exist.
    ~Face() { window.close(); }

    // Order matters: members are destroyed from last to first, so the window goes before the
    // controls, and those before the picture data and pixels they refer to.
    std::vector<std::uint8_t> bkg_pixels;
    std::unique_ptr<PicData8> bkg_data;
    std::array<std::vector<std::uint8_t>, 4> knob_pixels;
    std::array<std::unique_ptr<AlphaPicData8>, 4> knob_data;
    std::vector<std::uint8_t> switch_pixels;
    std::unique_ptr<AlphaPicData8> switch_data;
    BackgroundItem background;
    CtrlGroupItem root;
    std::array<Knob, 4> knobs;
    FlipFlop flip;
    HeadlessWindow window;
};

void full_repaint(benchmark::State& state) {
    Face face;
    for (auto _ : state) {
        face.window.paint_all();
        face.window.clear_presented_tiles();
        benchmark::DoNotOptimize(face.window.get_framebuffer().data());
    }
    state.SetLabel("512x384, 4 turned knobs and a switch");
}
BENCHMARK(full_repaint)->Unit(benchmark::kMillisecond);

void knob_repaint(benchmark::State& state) {
    Face face;
    // Painted whole before timing starts, so the loop doesn't pay for the first full paint.
    face.window.paint_all();
    double v = 0.0;
    for (auto _ : state) {
        // Every iteration changes the value; it climbs in steps of 0.01 and falls back to 0 once
        // it is no longer below 1.
        v = v < 1.0 ? v + 0.01 : 0.0;
        face.knobs[0].set_value_external(v, 1); // invalidates the knob's box only
        face.window.paint();
        face.window.clear_presented_tiles();
    }
    state.SetLabel("the large knob's 80x80 box");
}
BENCHMARK(knob_repaint)->Unit(benchmark::kMicrosecond);

} // namespace
