// Realtime factor of the Beret alone at 44.1 kHz in sub-blocks of 256 frames: seconds of audio
// rendered per second of CPU, reported as the counter "realtime". The input is generated before
// timing starts, so that only the Beret is timed.
#include "felinade/beret/Beret.h"
#include "felinade/beret/DenormalOffsets.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr float sample_rate = 44100.0f;
constexpr int block_size = 256;
// Blocks rendered per benchmark iteration: one second of audio at 44.1 kHz, roughly.
constexpr int blocks_per_iteration = 172;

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

struct Fixture {
    felinade::Beret beret;
    std::vector<float> input;
    std::array<float, block_size> output{};
    std::array<float, block_size> work{};

    Fixture(Input kind, bool gate_open, float vin_rouge, float held_feedback)
        : input(make_input(kind)) {
        beret.set_sample_freq(sample_rate);
        beret.set_buffers(output.data(), input.data(), work.data());
        beret.set_delay_time(0.125f);
        beret.set_cutoff(3000.0f);
        beret.set_resonance(0.6f);
        beret.set_crush(0.3f);
        beret.set_vin_rouge(vin_rouge);
        beret.set_held_feedback(held_feedback);
        beret.set_gate(gate_open);
    }

    // Renders the whole input once, one block at a time.
    void render() {
        for (int b = 0; b < blocks_per_iteration; ++b) {
            beret.set_buffers(output.data(), input.data() + std::size_t{block_size} * b,
                              work.data());
            beret.process(0, block_size);
        }
    }
};

void run(benchmark::State& state, Fixture& fixture) {
    for (auto _ : state) {
        fixture.render();
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    const double seconds_of_audio =
        static_cast<double>(state.iterations()) * blocks_per_iteration * block_size / sample_rate;
    state.counters["realtime"] = benchmark::Counter(seconds_of_audio, benchmark::Counter::kIsRate);
}

void beret_noise_gate_open(benchmark::State& state) {
    Fixture fixture(Input::noise, true, 0.7f, 1.0f);
    run(state, fixture);
}

void beret_noise_gate_closed_feedback_1(benchmark::State& state) {
    Fixture fixture(Input::noise, true, 0.7f, 1.0f);
    // Fill the loop with noise first, then hold it.
    fixture.render();
    fixture.beret.set_gate(false);
    run(state, fixture);
}

void beret_silence(benchmark::State& state) {
    Fixture fixture(Input::silence, true, 0.7f, 1.0f);
    run(state, fixture);
}

} // namespace

BENCHMARK(beret_noise_gate_open)->Unit(benchmark::kMillisecond);
BENCHMARK(beret_noise_gate_closed_feedback_1)->Unit(benchmark::kMillisecond);
BENCHMARK(beret_silence)->Unit(benchmark::kMillisecond);
