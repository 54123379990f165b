// The editor with its own pictures on the headless window: a full repaint of the 512 × 384
// face, and the repaint after one knob moved (what a drag or a MIDI change costs per step).

#include "felinade/tools/face/FaceRenderer.h"
#include "widgetry/window/HeadlessWindow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int bof_index = 1;
constexpr std::int32_t host_priority = 100;

void editor_full_repaint(benchmark::State& state) {
    felinade::face::FaceRenderer renderer;
    renderer.set_value(bof_index, 0.3f);
    renderer.paint();
    widgetry::HeadlessWindow& window = renderer.use_window();
    for (auto _ : state) {
        window.paint_all();
        benchmark::DoNotOptimize(window.get_framebuffer().data());
    }
}
BENCHMARK(editor_full_repaint)->Unit(benchmark::kMillisecond);

void editor_knob_repaint(benchmark::State& state) {
    felinade::face::FaceRenderer renderer;
    renderer.paint();
    widgetry::HeadlessWindow& window = renderer.use_window();
    float value = 0.0f;
    for (auto _ : state) {
        value = value < 1.0f ? value + 0.01f : 0.0f;
        renderer.use_gui().param_changed(bof_index, value, host_priority);
        window.paint();
        benchmark::DoNotOptimize(window.get_framebuffer().data());
    }
}
BENCHMARK(editor_knob_repaint)->Unit(benchmark::kMicrosecond);

} // namespace
