// Cost of composing one rhythm pattern (it runs in the audio callback at a step boundary).
// Reports the mean per composition as the benchmark time, and from single timed compositions the
// 99.9th percentile ("p999_us") and the slowest seen ("worst_us"; on a shared machine that one
// is mostly preemption). The worst-state benchmark composes from many generator states, keeps
// the fastest of several runs of each state (which removes preemption) and reports the slowest
// state ("worst_state_us"): the cost of the most expensive pattern itself.
#include "felinade/RndGen.h"
#include "felinade/rhythm/Pattern.h"
#include "felinade/rhythm/PatternComposer.h"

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

void compose_pattern_32_nuclear_on(benchmark::State& state) {
    compose(state, 32, 1.0f);
}
void compose_pattern_32_nuclear_off(benchmark::State& state) {
    compose(state, 32, 0.0f);
}
void compose_pattern_16_nuclear_off(benchmark::State& state) {
    compose(state, 16, 0.0f);
}

void compose_pattern_32_worst_state(benchmark::State& state) {
    constexpr int nbr_states = 2000;
    constexpr int runs_per_state = 5;
    double worst_s = 0.0;
    for (auto _ : state) {
        felinade::RndGen rnd;
        felinade::Pattern pattern;
        pattern.set_length(32);
        for (int n = 0; n < nbr_states; ++n) {
            double best_s = 1.0;
            for (int run = 0; run < runs_per_state; ++run) {
                felinade::RndGen copy = rnd;
                const auto start = std::chrono::steady_clock::now();
                felinade::compose_pattern(pattern, copy, (n % 2 == 0) ? 1.0f : 0.0f);
                const auto stop = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(pattern);
                best_s = std::min(best_s, std::chrono::duration<double>(stop - start).count());
            }
            worst_s = std::max(worst_s, best_s);
            rnd.next_int(2); // the next state
        }
    }
    constexpr double us_per_s = 1e6;
    state.counters["worst_state_us"] = worst_s * us_per_s;
}

} // namespace

BENCHMARK(compose_pattern_32_worst_state)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(compose_pattern_32_nuclear_on)->Unit(benchmark::kMicrosecond);
BENCHMARK(compose_pattern_32_nuclear_off)->Unit(benchmark::kMicrosecond);
BENCHMARK(compose_pattern_16_nuclear_off)->Unit(benchmark::kMicrosecond);
