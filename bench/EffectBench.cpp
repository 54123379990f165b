// The whole effect at 44.1 kHz stereo with the Beret busy and cats playing: realtime factor
// (seconds of audio per second of CPU) per host block size, and the heap one instance holds.
#include "felinade/FelinadeDsp.h"
#include "host/offline/OfflineEffect.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int sample_rate = 44100;

using felinade::FelinadeDsp;

void make_busy(felinade::OfflineEffect& effect) {
    effect.set_param(FelinadeDsp::index_gauloises, 0.8f);
    effect.set_param(FelinadeDsp::index_oignons, 1.0f);
    effect.set_param(FelinadeDsp::index_bof, 0.5f);
    effect.set_param(FelinadeDsp::index_vin_rouge, 0.7f);
    effect.set_param(FelinadeDsp::index_nuke, 1.0f);
}

void BM_WholeEffect(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    felinade::OfflineEffect effect(sample_rate);
    make_busy(effect);
    const int frames = sample_rate; // one second per iteration
    std::vector<float> in_left(static_cast<std::size_t>(frames));
    std::vector<float> in_right(in_left.size());
    for (std::size_t i = 0; i < in_left.size(); ++i) {
        in_left[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
        in_right[i] = 0.3f * std::sin(0.013f * static_cast<float>(i));
    }
    std::vector<float> out_left(in_left.size());
    std::vector<float> out_right(in_left.size());
    for (auto _ : state) {
        effect.render(in_left.data(), in_right.data(), out_left.data(), out_right.data(), frames,
                      block);
        benchmark::DoNotOptimize(out_left.data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeEffect)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

// Heap bytes that constructing one effect instance at 48 kHz adds (the recordings and pictures
// are compiled in and not counted).
void BM_InstanceHeap(benchmark::State& state) {
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto effect = std::make_unique<felinade::OfflineEffect>(48000.0f);
        held = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(effect.get());
    }
    state.counters["heap_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_InstanceHeap)->Iterations(3);

} // namespace
