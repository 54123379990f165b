// Realtime factor of the Beret alone at 44.1 kHz: seconds of audio rendered per second of CPU,
// reported as the counter "realtime". The input is generated before timing starts, so that only
// the Beret is timed. Every case runs twice, on the shipping Beret ("pipelined") and on the
// stage-by-stage model it replaced ("plain"), so that one process compares the two; run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving to interleave them.
#include "felinade/beret/Beret.h"
#include "felinade/beret/DenormalOffsets.h"
#include "tests/felinade/beret/PlainBeret.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr float sample_rate = 44100.0f;
constexpr int block_size = 512;
// Blocks rendered per benchmark iteration: one second of audio at 44.1 kHz, roughly.
constexpr int blocks_per_iteration = 86;

enum class Input { noise, silence };

// One iteration's input, block after block; every iteration replays it.
std::vector<float> make_input(Input kind) {
    std::vector<float> input(static_cast<std::size_t>(blocks_per_iteration) * block_size, 0.0f);
    std::uint32_t noise_state = 12345;
    for (float& x : input) {
        if (kind == Input::noise) {
            noise_state = noise_state * 1664525U + 1013904223U;
            x = static_cast<float>(noise_state >> 8) * (2.0f / 16777216.0f) - 1.0f;
        }
    }
    // The effect adds these to the send of each sub-block.
    for (std::size_t b = 0; b < input.size(); b += block_size) {
        felinade::add_denormal_offsets(input.data() + b, block_size);
    }
    return input;
}

template <typename BeretType>
struct Fixture {
    BeretType beret;
    std::vector<float> input;
    std::array<float, block_size> output{};
    std::array<float, block_size> work{};
    // Frames per call to process: the effect calls the Beret once per rhythm piece, about 209
    // frames on average at 512-frame host blocks and 53 at 64-frame blocks.
    int call_frames;

    Fixture(Input kind, bool gate_open, int call_frames_)
        : input(make_input(kind)), call_frames(call_frames_) {
        beret.set_sample_freq(sample_rate);
        beret.set_buffers(output.data(), input.data(), work.data());
        beret.set_delay_time(0.125f);
        beret.set_cutoff(3000.0f);
        beret.set_resonance(0.6f);
        beret.set_crush(0.3f);
        beret.set_vin_rouge(0.7f);
        beret.set_held_feedback(1.0f);
        beret.set_gate(gate_open);
    }

    // Renders the whole input once, block by block, each block in calls of call_frames.
    void render() {
        for (int b = 0; b < blocks_per_iteration; ++b) {
            beret.set_buffers(output.data(), input.data() + std::size_t{block_size} * b,
                              work.data());
            for (int done = 0; done < block_size; done += call_frames) {
                beret.process(done, std::min(call_frames, block_size - done));
            }
        }
    }
};

template <typename BeretType>
void run(benchmark::State& state, Fixture<BeretType>& fixture) {
    for (auto _ : state) {
        fixture.render();
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    const double seconds_of_audio =
        static_cast<double>(state.iterations()) * blocks_per_iteration * block_size / sample_rate;
    state.counters["realtime"] = benchmark::Counter(seconds_of_audio, benchmark::Counter::kIsRate);
}

// Argument: frames per call.
template <typename BeretType>
void beret_noise_gate_open(benchmark::State& state) {
    Fixture<BeretType> fixture(Input::noise, true, static_cast<int>(state.range(0)));
    run(state, fixture);
}

template <typename BeretType>
void beret_noise_gate_closed_feedback_1(benchmark::State& state) {
    Fixture<BeretType> fixture(Input::noise, true, static_cast<int>(state.range(0)));
    // Fill the loop with noise first, then hold it.
    fixture.render();
    fixture.beret.set_gate(false);
    run(state, fixture);
}

template <typename BeretType>
void beret_silence(benchmark::State& state) {
    Fixture<BeretType> fixture(Input::silence, true, static_cast<int>(state.range(0)));
    run(state, fixture);
}

// Constructing a Beret at 48 kHz and rendering its first 512 frames: the ring's allocation and
// clearing dominate.
template <typename BeretType>
void beret_instantiate_and_first_block(benchmark::State& state) {
    const std::vector<float> input = make_input(Input::noise);
    std::array<float, block_size> output{};
    std::array<float, block_size> work{};
    for (auto _ : state) {
        auto beret = std::make_unique<BeretType>();
        beret->set_sample_freq(48000.0f);
        beret->set_buffers(output.data(), input.data(), work.data());
        beret->set_gate(true);
        beret->set_vin_rouge(0.7f);
        beret->process(0, block_size);
        benchmark::DoNotOptimize(output.data());
    }
}

// Each pass of the Beret alone, stage by stage over runs of 209 frames (one call's worth), on
// the filters the Beret uses: what each would cost if nothing overlapped it. The filter core
// alone is the Beret's realistic bound, the recurrence that nothing can shorten.
enum class Pass { upsampling, filter_core, downsampling };

// The Beret's filters with their designed coefficients and the benchmark's settings.
struct PassRig : felinade::BeretChain {
    PassRig() {
        set_sample_freq(sample_rate);
        set_cutoff(3000.0f);
        set_resonance(0.6f);
        set_crush(0.3f);
    }
    using BeretChain::_core;
    using BeretChain::_dc_killer;
    using BeretChain::_down1;
    using BeretChain::_down2;
    using BeretChain::_limiter;
    using BeretChain::_up1;
    using BeretChain::_up2;
};

template <Pass pass>
void beret_pass_alone(benchmark::State& state) {
    constexpr int run_frames = 209;
    constexpr int os = felinade::BeretFilterCore::oversampling;
    PassRig rig;
    const std::vector<float> input = make_input(Input::noise);
    const int runs = static_cast<int>(input.size()) / run_frames;
    std::vector<float> base(run_frames);
    std::vector<float> twice(std::size_t{2} * run_frames);
    std::vector<float> oversampled(std::size_t{os} * run_frames);
    for (auto _ : state) {
        for (int r = 0; r < runs; ++r) {
            const float* in = input.data() + std::size_t{run_frames} * r;
            // Four times as many samples for the passes at the oversampled rate.
            const float* in_os = input.data() + (std::size_t{os} * run_frames * r) %
                                                    (input.size() - oversampled.size());
            if constexpr (pass == Pass::upsampling) {
                rig._up1.process_block(twice.data(), in, run_frames);
                rig._up2.process_block(oversampled.data(), twice.data(), 2 * run_frames);
            } else if constexpr (pass == Pass::filter_core) {
                std::copy_n(in_os, oversampled.size(), oversampled.data());
                rig._core.process_block(oversampled.data(), os * run_frames);
            } else {
                std::copy_n(in_os, oversampled.size(), oversampled.data());
                rig._down1.process_block(twice.data(), oversampled.data(), 2 * run_frames);
                rig._down2.process_block(base.data(), twice.data(), run_frames);
                rig._limiter.process_block(base.data(), run_frames, [&rig](float y) {
                    return rig._dc_killer.process_sample(y);
                });
            }
            benchmark::DoNotOptimize(oversampled.data());
            benchmark::DoNotOptimize(base.data());
        }
    }
    const double seconds_of_audio =
        static_cast<double>(state.iterations()) * runs * run_frames / sample_rate;
    state.counters["realtime"] = benchmark::Counter(seconds_of_audio, benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(beret_pass_alone, Pass::upsampling)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(beret_pass_alone, Pass::filter_core)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(beret_pass_alone, Pass::downsampling)->Unit(benchmark::kMillisecond);

using Pipelined = felinade::Beret;
using Plain = felinade::reference::PlainBeret;

// The effect's average call lengths at 512- and 64-frame host blocks, and whole blocks.
void call_lengths(benchmark::internal::Benchmark* b) {
    b->Arg(209)->Arg(53)->Arg(512)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_TEMPLATE(beret_noise_gate_open, Pipelined)->Apply(call_lengths);
BENCHMARK_TEMPLATE(beret_noise_gate_open, Plain)->Apply(call_lengths);
BENCHMARK_TEMPLATE(beret_noise_gate_closed_feedback_1, Pipelined)->Apply(call_lengths);
BENCHMARK_TEMPLATE(beret_noise_gate_closed_feedback_1, Plain)->Apply(call_lengths);
BENCHMARK_TEMPLATE(beret_silence, Pipelined)->Arg(209)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(beret_silence, Plain)->Arg(209)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(beret_instantiate_and_first_block, Pipelined)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(beret_instantiate_and_first_block, Plain)->Unit(benchmark::kMicrosecond);
