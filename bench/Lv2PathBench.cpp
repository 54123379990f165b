// The same work through the two formats: the built VST 2 module through the VST 2 interface
// and the built LV2 bundle through lilv, at 44.1 kHz stereo with the Beret busy and cats
// playing. Realtime factor (seconds of audio per second of CPU) per host block size.
#include "bench/FormatPathBench.h"
#include "tests/lv2/LilvHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

using format_bench::sample_rate;
using format_bench::set_realtime_factor;
using format_bench::Signal;

// The busy settings (format_bench::busy_texts) as LV2 port values.
constexpr std::pair<const char*, float> busy_ports[] = {{"gauloises", 80.0f},
                                                        {"oignons", 100.0f},
                                                        {"bof", 50.0f},
                                                        {"vin_rouge", 70.0f},
                                                        {"nuclear_power", 1.0f}};

void BM_Vst2Module(benchmark::State& state) {
    format_bench::run_vst2_module(state, FELINADE_BENCH_MODULE);
}
BENCHMARK(BM_Vst2Module)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Lv2Bundle(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    static lv2test::LilvHost host(FELINADE_BENCH_LV2_BUNDLE);
    lv2test::Lv2Instance effect(host, sample_rate);
    if (!effect.is_valid()) {
        state.SkipWithError("the LV2 plug-in does not instantiate");
        return;
    }
    for (const auto& [symbol, value] : busy_ports) {
        effect.set_control(symbol, value);
    }
    Signal signal(sample_rate);
    for (auto _ : state) {
        for (int done = 0; done < sample_rate; done += block) {
            const auto at = static_cast<std::size_t>(done);
            effect.run(&signal.in_left[at], &signal.in_right[at], &signal.out_left[at],
                       &signal.out_right[at],
                       static_cast<std::uint32_t>(std::min(block, sample_rate - done)));
        }
        benchmark::DoNotOptimize(signal.out_left.data());
    }
    set_realtime_factor(state);
}
BENCHMARK(BM_Lv2Bundle)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
