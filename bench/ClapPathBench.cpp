// The same work through the VST 2 module and the CLAP file (through the project's CLAP test
// host), in one program so that the two run in the same conditions, with and without one
// automation value a block (setParameter before the block; a PARAM_VALUE event at its first
// frame): compare the pairs' realtime factors. Run the pairs interleaved and repeated:
//   felinade_clap_path_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving
#include "bench/FormatPathBench.h"
#include "tests/clap/ClapTestHost.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using format_bench::sample_rate;
using format_bench::Signal;

constexpr const char* automated = "Vin Rouge";

// The automation value of block n: a slow sweep between 0.6 and 0.8.
constexpr int automation_steps = 100;
float automation_value(int n) {
    return 0.6f + 0.2f * static_cast<float>(n % automation_steps) / automation_steps;
}

void vst2_module(benchmark::State& state) {
    if (state.range(1) == 0) {
        format_bench::run_vst2_module(state, FELINADE_BENCH_MODULE);
        return;
    }
    const int block = static_cast<int>(state.range(0));
    static const vst2host::ModuleLibrary library(FELINADE_BENCH_MODULE);
    vst2host::HostConfig config;
    config.record_calls = false;
    auto effect = vst2host::HostedEffect::create(library, config).effect;
    if (!effect) {
        state.SkipWithError("the VST 2 module does not load");
        return;
    }
    effect->open();
    effect->set_sample_rate(sample_rate);
    effect->set_block_size(block);
    for (const auto& [name, text] : format_bench::busy_texts) {
        effect->string_to_parameter(effect->find_param(name), text);
    }
    const std::int32_t param = effect->find_param(automated);
    effect->resume();
    Signal signal(sample_rate);
    int n = 0;
    for (auto _ : state) {
        for (int done = 0; done < sample_rate; done += block) {
            const auto at = static_cast<std::size_t>(done);
            float* inputs[] = {&signal.in_left[at], &signal.in_right[at]};
            float* outputs[] = {&signal.out_left[at], &signal.out_right[at]};
            effect->set_parameter(param, automation_value(n++));
            effect->process(inputs, outputs, std::min(block, sample_rate - done));
        }
        benchmark::DoNotOptimize(signal.out_left.data());
    }
    format_bench::set_realtime_factor(state);
}
BENCHMARK(vst2_module)
    ->ArgsProduct({{64, 512}, {0, 1}})
    ->ArgNames({"block", "automated"})
    ->Unit(benchmark::kMillisecond);

void clap_file(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const bool automate = state.range(1) != 0;
    static const clap_test::ClapFile file(FELINADE_BENCH_CLAP_FILE);
    clap_test::TestHost host;
    clap_test::ClapInstance effect(file, host);
    if (!effect.is_valid() || !effect.activate(sample_rate, static_cast<std::uint32_t>(block)) ||
        !effect.start_processing()) {
        state.SkipWithError("the CLAP file does not load");
        return;
    }
    clap_test::EventList settings;
    for (const auto& [name, text] : format_bench::busy_texts) {
        const plugkit::clap::Id id = effect.find_param(name);
        settings.add_param(0, id, effect.text_to_value(id, text).value_or(0.0));
    }
    effect.flush(&settings);
    // The host's event lists are made before the run, as a host keeps its own.
    const plugkit::clap::Id param = effect.find_param(automated);
    std::vector<clap_test::EventList> sweep(automation_steps);
    for (int k = 0; k < automation_steps; ++k) {
        sweep[static_cast<std::size_t>(k)].add_param(0, param, automation_value(k));
    }
    const clap_test::EventList none;
    Signal signal(sample_rate);
    int n = 0;
    for (auto _ : state) {
        for (int done = 0; done < sample_rate; done += block) {
            const auto at = static_cast<std::size_t>(done);
            const clap_test::EventList& block_events =
                automate ? sweep[static_cast<std::size_t>(n++ % automation_steps)] : none;
            effect.process({&signal.in_left[at], &signal.in_right[at]},
                           {&signal.out_left[at], &signal.out_right[at]},
                           static_cast<std::uint32_t>(std::min(block, sample_rate - done)),
                           &block_events);
        }
        benchmark::DoNotOptimize(signal.out_left.data());
    }
    format_bench::set_realtime_factor(state);
}
BENCHMARK(clap_file)
    ->ArgsProduct({{64, 512}, {0, 1}})
    ->ArgNames({"block", "automated"})
    ->Unit(benchmark::kMillisecond);

} // namespace
