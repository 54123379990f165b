// Realtime factor of the cat voices at 44.1 kHz in sub-blocks of 256 frames: seconds of audio
// rendered per second of CPU, reported as the counter "realtime". One case keeps all 64 voices
// busy with the bank's longest recordings; the other lets the army run at full density.
#include "felinade/voices/CatArmy.h"

#include "sys/ManualClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr float sample_rate = 44100.0f;
constexpr int block_size = 256;
// Blocks rendered per benchmark iteration: about one second of audio.
constexpr int blocks_per_iteration = 172;
constexpr int bank_a_day = 2;

struct Fixture {
    std::array<float, block_size> left{};
    std::array<float, block_size> right{};
    std::unique_ptr<felinade::CatArmy> army;
    // Bank indices from the longest recording down, for topping up the voices.
    std::vector<std::int32_t> longest_first;

    Fixture() {
        sys::ManualClock clock;
        clock.set_local_time({10, 0, 0, bank_a_day});
        sys::ScopedClock installed(clock);
        army = std::make_unique<felinade::CatArmy>();
        army->set_output_buffers(left.data(), right.data());
        army->set_sample_rate(sample_rate);
        const felinade::SamplePlayer& player = army->use_player();
        longest_first.resize(static_cast<std::size_t>(player.get_bank_size()));
        std::iota(longest_first.begin(), longest_first.end(), 0);
        std::sort(longest_first.begin(), longest_first.end(), [&](std::int32_t a, std::int32_t b) {
            return player.use_sample(a).get_frame_count() / player.use_sample(a).get_sample_rate() >
                   player.use_sample(b).get_frame_count() / player.use_sample(b).get_sample_rate();
        });
    }

    // Restarts ended voices so that all 64 play, spread over the pan range.
    void fill_voices() {
        felinade::SamplePlayer& player = army->use_player();
        for (int i = player.get_nbr_active_voices(); i < felinade::SamplePlayer::nbr_voices; ++i) {
            const std::int32_t index = longest_first[static_cast<std::size_t>(i) % 16];
            player.start(index, 1.0f, (i % 9) * 0.25f - 1.0f, 1.0f);
        }
    }
};

void report(benchmark::State& state) {
    const double seconds_of_audio =
        static_cast<double>(state.iterations()) * blocks_per_iteration * block_size / sample_rate;
    state.counters["realtime"] = benchmark::Counter(seconds_of_audio, benchmark::Counter::kIsRate);
}

void cat_army_64_voices(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        for (int b = 0; b < blocks_per_iteration; ++b) {
            fixture.fill_voices();
            fixture.army->process(block_size);
        }
        benchmark::DoNotOptimize(fixture.left.data());
        benchmark::ClobberMemory();
    }
    report(state);
}

void cat_army_full_density(benchmark::State& state) {
    Fixture fixture;
    fixture.army->set_density(1.0f);
    for (auto _ : state) {
        for (int b = 0; b < blocks_per_iteration; ++b) {
            fixture.army->process(block_size);
        }
        benchmark::DoNotOptimize(fixture.left.data());
        benchmark::ClobberMemory();
    }
    report(state);
    state.counters["voices"] = fixture.army->use_player().get_nbr_active_voices();
}

} // namespace

BENCHMARK(cat_army_64_voices)->Unit(benchmark::kMillisecond);
BENCHMARK(cat_army_full_density)->Unit(benchmark::kMillisecond);
