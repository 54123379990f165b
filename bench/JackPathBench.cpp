// The JACK application's adapter in-process, as its process callback drives it: 44.1 kHz
// stereo with the Beret busy and cats playing, the same settings as the format benchmarks.
// Realtime factor (seconds of audio per second of CPU) per server block size.
#include "felinade/FelinadeDsp.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/jack/HostDspJack.h"
#include "plugkit/jack/JackPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int sample_rate = 44100;

using Index = felinade::FelinadeDsp::ParamIndex;
constexpr std::pair<int, float> busy_values[] = {{Index::index_gauloises, 0.8f},
                                                 {Index::index_oignons, 1.0f},
                                                 {Index::index_bof, 0.5f},
                                                 {Index::index_vin_rouge, 0.7f},
                                                 {Index::index_nuke, 1.0f}};

std::unique_ptr<plugkit::JackPlugin> make_plugin() {
    auto dsp = std::make_unique<felinade::FelinadeDsp>();
    felinade::FelinadeDsp* receiver = dsp.get();
    auto plugin = std::make_unique<plugkit::JackPlugin>(std::move(dsp), nullptr, receiver);
    receiver->set_host(new plugkit::HostDspJack(*plugin));
    plugin->init_and_start(static_cast<float>(sample_rate));
    for (const auto& [index, value] : busy_values) {
        plugin->use_core().set_param(index, value, plugkit::priority::program);
    }
    return plugin;
}

void BM_JackAdapter(benchmark::State& state) {
    // The preferences the adapter reads at start go to a scratch folder.
    setenv("XDG_CONFIG_HOME", "/tmp/felinade-bench-config", 1);
    const int block = static_cast<int>(state.range(0));
    const std::unique_ptr<plugkit::JackPlugin> plugin = make_plugin();
    std::vector<float> in_left(sample_rate);
    std::vector<float> in_right(sample_rate);
    std::vector<float> out_left(sample_rate);
    std::vector<float> out_right(sample_rate);
    for (std::size_t i = 0; i < in_left.size(); ++i) {
        in_left[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
        in_right[i] = 0.3f * std::sin(0.013f * static_cast<float>(i));
    }
    for (auto _ : state) {
        for (int done = 0; done < sample_rate; done += block) {
            const auto at = static_cast<std::size_t>(done);
            const float* inputs[] = {&in_left[at], &in_right[at]};
            float* outputs[] = {&out_left[at], &out_right[at]};
            plugin->process(inputs, outputs, std::min(block, sample_rate - done));
        }
        benchmark::DoNotOptimize(out_left.data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JackAdapter)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
