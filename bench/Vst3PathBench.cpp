// The same work through the VST 2 module and the VST 3 bundle (through the project's VST 3
// test host), in one program so that the two run in the same conditions: compare the pair's
// realtime factors. The VST 3 host hands, as hosts do, an empty parameter-change list, an
// event list and a process context without tempo with each block.
#include "bench/FormatPathBench.h"
#include "tests/vst3/Vst3HostedPlugin.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using format_bench::sample_rate;
using format_bench::Signal;

void BM_Vst2Module(benchmark::State& state) {
    format_bench::run_vst2_module(state, FELINADE_BENCH_MODULE);
}
BENCHMARK(BM_Vst2Module)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Vst3Bundle(benchmark::State& state) {
    using namespace vst3test; // NOLINT(google-build-using-namespace)
    const int block = static_cast<int>(state.range(0));
    static Vst3Library library(FELINADE_BENCH_VST3_BUNDLE);
    Vst3HostedPlugin effect(library);
    if (effect.start(sample_rate, block) != result::ok) {
        state.SkipWithError("the VST 3 plug-in does not start");
        return;
    }
    {
        ParamChanges settings;
        for (const auto& [name, text] : format_bench::busy_texts) {
            const auto id = effect.find_param(name);
            const auto value = id ? effect.text_to_value(*id, text) : std::nullopt;
            if (!value) {
                state.SkipWithError("a parameter is missing");
                return;
            }
            settings.add(*id, 0, *value);
        }
        std::vector<float> silence(static_cast<std::size_t>(block));
        BlockInput first{&settings};
        effect.process({silence.data(), silence.data()}, {silence.data(), silence.data()}, 0,
                       first);
    }
    ParamChanges changes;
    ParamChanges out_changes;
    EventList events;
    EventList out_events;
    ProcessContext context{};
    context.sample_rate = sample_rate;
    const BlockInput extra{&changes, &events, &context, &out_changes, &out_events};
    Signal signal(sample_rate);
    for (auto _ : state) {
        for (int done = 0; done < sample_rate; done += block) {
            const auto at = static_cast<std::size_t>(done);
            float* inputs[] = {&signal.in_left[at], &signal.in_right[at]};
            float* outputs[] = {&signal.out_left[at], &signal.out_right[at]};
            effect.process(inputs, 2, outputs, 2, std::min(block, sample_rate - done), extra);
        }
        benchmark::DoNotOptimize(signal.out_left.data());
    }
    format_bench::set_realtime_factor(state);
}
BENCHMARK(BM_Vst3Bundle)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
