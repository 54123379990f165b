// Cost of composing one rhythm pattern (it runs in the audio callback at a step boundary).
// Reports the mean per composition as the benchmark time, and from single timed compositions the
// 99.9th percentile ("p999_us") and the slowest seen ("worst_us"; on a shared machine that one
// is mostly preemption).
#include "felinade/Pattern.h"
#include "felinade/PatternComposer.h"
#include "felinade/RndGen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace {

void compose(benchmark::State& state, int length, float nuclear) {
    felinade::RndGen rnd;
    felinade::Pattern pattern;
    pattern.set_length(length);
    std::vector<double> seconds;
    constexpr std::size_t max_samples = std::size_t{1} << 22;
    seconds.reserve(max_samples);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        felinade::compose_pattern(pattern, rnd, nuclear);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pattern);
        if (seconds.size() < max_samples) {
            seconds.push_back(std::chrono::duration<double>(stop - start).count());
        }
    }
    if (seconds.empty()) {
        return;
    }
    std::sort(seconds.begin(), seconds.end());
    constexpr double us_per_s = 1e6;
    constexpr double percentile = 0.999;
    const auto rank =
        static_cast<std::size_t>(percentile * static_cast<double>(seconds.size() - 1));
    state.counters["p999_us"] = seconds[rank] * us_per_s;
    state.counters["worst_us"] = seconds.back() * us_per_s;
}

void BM_ComposePattern32NuclearOn(benchmark::State& state) {
    compose(state, 32, 1.0f);
}
void BM_ComposePattern32NuclearOff(benchmark::State& state) {
    compose(state, 32, 0.0f);
}
void BM_ComposePattern16NuclearOff(benchmark::State& state) {
    compose(state, 16, 0.0f);
}

} // namespace

BENCHMARK(BM_ComposePattern32NuclearOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposePattern32NuclearOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposePattern16NuclearOff)->Unit(benchmark::kMicrosecond);
