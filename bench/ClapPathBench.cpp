// The same work through the two formats: the built VST 2 module through the VST 2 interface
// and the built CLAP file through the project's CLAP test host, at 44.1 kHz stereo with the
// Beret busy and cats playing, with and without one automation value a block (setParameter
// before the block; a PARAM_VALUE event at its first frame). Realtime factor (seconds of audio
// per second of CPU) per host block size. Run the pairs interleaved and repeated:
//   felinade_clap_path_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving
#include "host/vst2host/HostedEffect.h"
#include "tests/clap/ClapTestHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int sample_rate = 44100;
constexpr const char* automated = "Vin Rouge";

constexpr std::pair<const char*, const char*> busy_texts[] = {{"Gauloises", "80"},
                                                              {"Oignons", "100"},
                                                              {"Bof", "50"},
                                                              {"Vin Rouge", "70"},
                                                              {"Nuclear Power", "OUI"}};

struct Signal {
    std::vector<float> in_left, in_right, out_left, out_right;
    explicit Signal(int frames)
        : in_left(static_cast<std::size_t>(frames)), in_right(in_left.size()),
          out_left(in_left.size()), out_right(in_left.size()) {
        for (std::size_t i = 0; i < in_left.size(); ++i) {
            in_left[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
            in_right[i] = 0.3f * std::sin(0.013f * static_cast<float>(i));
        }
    }
};

// The automation value of block n: a slow sweep between 0.6 and 0.8.
constexpr int automation_steps = 100;
float automation_value(int n) {
    return 0.6f + 0.2f * static_cast<float>(n % automation_steps) / automation_steps;
}

void set_realtime_factor(benchmark::State& state) {
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Vst2Module(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const bool automate = state.range(1) != 0;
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
    for (const auto& [name, text] : busy_texts) {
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
            if (automate) {
                effect->set_parameter(param, automation_value(n++));
            }
            effect->process(inputs, outputs, std::min(block, sample_rate - done));
        }
        benchmark::DoNotOptimize(signal.out_left.data());
    }
    set_realtime_factor(state);
}
BENCHMARK(BM_Vst2Module)
    ->ArgsProduct({{64, 512}, {0, 1}})
    ->ArgNames({"block", "automated"})
    ->Unit(benchmark::kMillisecond);

void BM_ClapFile(benchmark::State& state) {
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
    clap_test::EventList events;
    for (const auto& [name, text] : busy_texts) {
        const plugkit::clap::Id id = effect.find_param(name);
        events.add_param(0, id, effect.text_to_value(id, text).value_or(0.0));
    }
    effect.flush(&events);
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
    set_realtime_factor(state);
}
BENCHMARK(BM_ClapFile)
    ->ArgsProduct({{64, 512}, {0, 1}})
    ->ArgNames({"block", "automated"})
    ->Unit(benchmark::kMillisecond);

} // namespace
