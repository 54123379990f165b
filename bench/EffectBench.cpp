// The whole effect at 44.1 kHz stereo with the Beret busy and cats playing: realtime factor
// (seconds of audio per second of CPU) per host block size, and the heap one instance holds.
#include "felinade/FelinadeDsp.h"
#include "tests/support/offline/OfflineEffect.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float sample_rate = 44100.0f;

using felinade::FelinadeDsp;

// What one benchmark case renders: the rate, the host block, the input and the Nuclear Power
// switch; the other parameters keep the Beret busy and the cats playing.
struct Setting {
    float rate = sample_rate;
    int block = 512;
    bool silent_input = false;
    float nuke = 1.0f;
};

void make_busy(felinade::OfflineEffect& effect, float nuke) {
    effect.set_param(FelinadeDsp::index_gauloises, 0.8f);
    effect.set_param(FelinadeDsp::index_oignons, 1.0f);
    effect.set_param(FelinadeDsp::index_bof, 0.5f);
    effect.set_param(FelinadeDsp::index_vin_rouge, 0.7f);
    effect.set_param(FelinadeDsp::index_nuke, nuke);
}

// Renders one second of audio per iteration.
void render_effect(benchmark::State& state, const Setting& setting) {
    felinade::OfflineEffect effect(setting.rate);
    make_busy(effect, setting.nuke);
    const auto frames = static_cast<std::size_t>(setting.rate);
    std::vector<float> in_left(frames, 0.0f);
    std::vector<float> in_right(frames, 0.0f);
    if (!setting.silent_input) {
        for (std::size_t i = 0; i < frames; ++i) {
            in_left[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
            in_right[i] = 0.3f * std::sin(0.013f * static_cast<float>(i));
        }
    }
    std::vector<float> out_left(frames);
    std::vector<float> out_right(frames);
    for (auto _ : state) {
        effect.render(in_left.data(), in_right.data(), out_left.data(), out_right.data(),
                      static_cast<int>(frames), setting.block);
        benchmark::DoNotOptimize(out_left.data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void whole_effect(benchmark::State& state) {
    render_effect(state, Setting{.block = static_cast<int>(state.range(0))});
}
BENCHMARK(whole_effect)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

// At 512-frame blocks: silent input, the lowest and highest rates, Nuclear Power off.
BENCHMARK_CAPTURE(render_effect, silence, Setting{.silent_input = true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render_effect, rate_8k, Setting{.rate = 8000.0f})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render_effect, rate_384k, Setting{.rate = 384000.0f})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render_effect, nuke_off, Setting{.nuke = 0.0f})->Unit(benchmark::kMillisecond);

// Constructing one instance at 48 kHz and rendering its first 512-frame block. Run alone in a
// fresh process (--benchmark_filter=instantiate_and_first_block/first), the single iteration of
// "first" is the process's first instance, the case the host meets when it loads the plug-in;
// "repeated" reuses memory that earlier instances freed.
void instantiate_and_render(benchmark::State& state) {
    constexpr int frames = 512;
    std::vector<float> in_left(frames, 0.1f);
    std::vector<float> in_right(frames, 0.1f);
    std::vector<float> out_left(frames);
    std::vector<float> out_right(frames);
    for (auto _ : state) {
        felinade::OfflineEffect effect(48000.0f);
        make_busy(effect, 1.0f);
        effect.render(in_left.data(), in_right.data(), out_left.data(), out_right.data(), frames,
                      frames);
        benchmark::DoNotOptimize(out_left.data());
    }
}
BENCHMARK(instantiate_and_render)
    ->Name("instantiate_and_first_block/first")
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(instantiate_and_render)
    ->Name("instantiate_and_first_block/repeated")
    ->Unit(benchmark::kMicrosecond);

// Heap bytes that constructing one effect instance at 48 kHz adds (the recordings and pictures
// are compiled in and not counted).
void instance_heap(benchmark::State& state) {
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto effect = std::make_unique<felinade::OfflineEffect>(48000.0f);
        held = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(effect.get());
    }
    state.counters["heap_bytes"] = static_cast<double>(held);
}
BENCHMARK(instance_heap)->Iterations(3);

} // namespace
