// The editor with its own pictures on the headless window, at scale 1 (512 × 384) and 2
// (1024 × 768): a full repaint of the face, the repaint after one knob moved (what a drag or a
// MIDI change costs per step), the time from a new editor object to its first painted face, and
// the memory its pictures take.

#include "felinade/editor/FelinadeGui.h"
#include "felinade/tools/face/FaceDsp.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "sys/Resource.h"
#include "widgetry/window/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

constexpr int bof_index = 1;
constexpr std::int32_t host_priority = 100;

int scale_of(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void BM_EditorFullRepaint(benchmark::State& state) {
    felinade::face::FaceRenderer renderer(scale_of(state));
    renderer.set_value(bof_index, 0.3f);
    renderer.paint();
    widgetry::HeadlessWindow& window = renderer.use_window();
    for (auto _ : state) {
        window.paint_all();
        benchmark::DoNotOptimize(window.get_framebuffer().data());
    }
}
BENCHMARK(BM_EditorFullRepaint)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EditorKnobRepaint(benchmark::State& state) {
    felinade::face::FaceRenderer renderer(scale_of(state));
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
BENCHMARK(BM_EditorKnobRepaint)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// From nothing to the first face on the window: the pictures loaded (both sets), the face
// built and laid out at the scale, the window opened and painted whole.
void BM_EditorOpen(benchmark::State& state) {
    for (auto _ : state) {
        felinade::face::FaceRenderer renderer(scale_of(state));
        benchmark::DoNotOptimize(renderer.paint().get_framebuffer().data());
    }
}
BENCHMARK(BM_EditorOpen)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The memory of the face's pictures at a scale. picture_bytes: the resources the face at that
// scale draws from, compiled into the module and read in place (shared by every instance,
// paged in as they are drawn). heap_bytes: what one editor object holds once built at that
// scale, both picture sets loaded (their objects and the fonts' glyph tables; no window).
void BM_EditorMemory(benchmark::State& state) {
    const int scale = scale_of(state);
    felinade::face::FaceDsp dsp;
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto gui = std::make_unique<felinade::FelinadeGui>();
        gui->set_dsp(&dsp);
        gui->init();
        gui->set_scale(scale);
        gui->set_default_state();
        held = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(gui.get());
    }
    std::size_t picture_bytes = 0;
    for (const auto& row : felinade::FelinadeGui::picture_table) {
        picture_bytes +=
            sys::get_resource("APIC",
                              felinade::GraphRscMixin::get_scaled_name(row.name, scale).c_str())
                .size;
    }
    for (const char* font : felinade::FelinadeGui::font_table) {
        picture_bytes +=
            sys::get_resource("APIC", felinade::GraphRscMixin::get_scaled_name(font, scale).c_str())
                .size;
    }
    state.counters["heap_bytes"] = static_cast<double>(held);
    state.counters["picture_bytes"] = static_cast<double>(picture_bytes);
}
BENCHMARK(BM_EditorMemory)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(3);

} // namespace
