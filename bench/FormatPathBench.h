#pragma once

// What the format-path benchmarks share: the same work through another format is compared
// with the built VST 2 module, at 44.1 kHz stereo with the Beret busy and cats playing.
// Realtime factor (seconds of audio per second of CPU) per host block size.

#include "host/vst2host/HostedEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace format_bench {

inline constexpr int sample_rate = 44100;

// The busy settings as a VST 2 host types them.
inline constexpr std::pair<const char*, const char*> busy_texts[] = {{"Gauloises", "80"},
                                                                     {"Oignons", "100"},
                                                                     {"Bof", "50"},
                                                                     {"Vin Rouge", "70"},
                                                                     {"Nuclear Power", "OUI"}};

// One second of a stereo sine pair in, room for one second out.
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

inline void set_realtime_factor(benchmark::State& state) {
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The reference: one second per iteration through the VST 2 module at module_path, in
// blocks of state.range(0) frames.
inline void run_vst2_module(benchmark::State& state, const char* module_path) {
    const int block = static_cast<int>(state.range(0));
    static const vst2host::ModuleLibrary library(module_path);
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

} // namespace format_bench
