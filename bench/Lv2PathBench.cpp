// The same work through the two formats: the built VST 2 module through the VST 2 interface
// and the built LV2 bundle through lilv, at 44.1 kHz stereo with the Beret busy and cats
// playing. Realtime factor (seconds of audio per second of CPU) per host block size.
#include "host/vst2host/HostedEffect.h"
#include "tests/lv2/LilvHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int sample_rate = 44100;

// Parameter settings as both formats take them: VST 2 display text and LV2 port value.
constexpr std::pair<const char*, float> busy_ports[] = {{"gauloises", 80.0f},
                                                        {"oignons", 100.0f},
                                                        {"bof", 50.0f},
                                                        {"vin_rouge", 70.0f},
                                                        {"nuclear_power", 1.0f}};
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

void set_realtime_factor(benchmark::State& state) {
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void vst2_module(benchmark::State& state) {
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
    for (const auto& [name, text] : busy_texts) {
        effect->string_to_parameter(effect->find_param(name), text);
    }
    effect->resume();
    Signal signal(sample_rate);
    for (auto _ : state) {
        for (int done = 0; done < sample_rate; done += block) {
            const auto at = static_cast<std::size_t>(done);
            float* inputs[] = {&signal.in_left[at], &signal.in_right[at]};
            float* outputs[] = {&signal.out_left[at], &signal.out_right[at]};
            effect->process(inputs, outputs, std::min(block, sample_rate - done));
        }
        benchmark::DoNotOptimize(signal.out_left.data());
    }
    set_realtime_factor(state);
}
BENCHMARK(vst2_module)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void lv2_bundle(benchmark::State& state) {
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
BENCHMARK(lv2_bundle)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
