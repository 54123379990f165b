#include "felinade/voices/CatArmy.h"

#include "sys/ManualClock.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using felinade::CatArmy;
using felinade::SampleBank;

constexpr std::int32_t tick_44k = 441;

// An army with its own output buffers, built on the given day of the month.
class ArmyFixture {
public:
    explicit ArmyFixture(int day = 2, std::int32_t max_block = 4096)
        : left(max_block), right(max_block) {
        sys::ManualClock clock;
        clock.set_local_time({10, 0, 0, day});
        sys::ScopedClock installed(clock);
        army = std::make_unique<CatArmy>();
        army->set_output_buffers(left.data(), right.data());
        army->set_sample_rate(44100.0f);
    }
    // Processes total frames in blocks of the given sizes, cycling, and keeps the left output.
    std::vector<float> run(std::int32_t total, const std::vector<std::int32_t>& blocks) {
        std::vector<float> out;
        for (std::size_t b = 0; static_cast<std::int32_t>(out.size()) < total; ++b) {
            const std::int32_t n =
                std::min(blocks[b % blocks.size()], total - static_cast<std::int32_t>(out.size()));
            army->process(n);
            out.insert(out.end(), left.begin(), left.begin() + n);
        }
        return out;
    }

    std::vector<float> left;
    std::vector<float> right;
    std::unique_ptr<CatArmy> army;
};

TEST(CatArmy, LoadsTheBankOfTheDay) {
    struct Case {
        int day;
        std::int32_t classes;
        std::array<std::int32_t, 3> counts;
    };
    for (const Case c : {Case{2, 3, {51, 30, 12}}, Case{29, 2, {58, 101, 0}}}) {
        ArmyFixture f(c.day);
        EXPECT_EQ(f.army->get_nbr_classes(), c.classes) << "day " << c.day;
        for (std::int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(f.army->get_class_count(k), c.counts[k]) << "day " << c.day;
        }
    }
}

TEST(CatArmy, MissingRecordingMakesConstructionFail) {
    const std::array<felinade::SampleBankEntry, 2> entries{{{"meow", 0}, {"no_such_cat", 1}}};
    try {
        CatArmy army{SampleBank(entries)};
        FAIL() << "constructed without its recording";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "felinade::CatArmy::CatArmy(): cannot load source sample.");
    }
}

TEST(CatArmy, DensityAndRateSetChanceAndTickPeriod) {
    ArmyFixture f;
    struct Density {
        float x;
        std::int32_t chance;
    };
    for (const Density d :
         {Density{0.0f, 1000}, Density{0.5f, 100}, Density{1.0f, 10}, Density{0.25f, 316},
          Density{-3.0f, 1000}, Density{7.0f, 10}, Density{NAN, 1000}}) {
        f.army->set_density(d.x);
        EXPECT_EQ(f.army->get_chance(), d.chance) << d.x;
    }
    struct Rate {
        float rate;
        std::int32_t period;
    };
    for (const Rate r : {Rate{44100.0f, 441}, Rate{48000.0f, 480}, Rate{22050.0f, 221},
                         Rate{44150.0f, 442}, Rate{0.0f, 10}, Rate{INFINITY, 15360}}) {
        f.army->set_sample_rate(r.rate);
        EXPECT_EQ(f.army->get_tick_period(), r.period) << r.rate;
    }
}

// floor(count × u) would give class 2 with bank B's two classes when the plain draw narrows
// to 1.0f, which the largest seed does.
TEST(CatArmy, ClassDrawNeverPassesTheLastClass) {
    EXPECT_EQ(static_cast<float>(2147483646 * std::ldexp(1.0, -31)), 1.0f);
    struct Case {
        float u;
        std::int32_t nbr_classes;
        std::int32_t expected;
    };
    for (const Case c : {Case{0.0f, 2, 0}, Case{0.4999f, 2, 0}, Case{0.5f, 2, 1}, Case{1.0f, 2, 1},
                         Case{1.0f, 3, 2}, Case{0.34f, 3, 1}, Case{0.9999999f, 3, 2},
                         Case{-0.1f, 2, 0}, Case{NAN, 3, 0}, Case{1.0f, 1, 0}}) {
        EXPECT_EQ(CatArmy::class_of_draw(c.u, c.nbr_classes), c.expected)
            << c.u << " of " << c.nbr_classes;
    }
}

// Processes frames one at a time and checks that voices start only at the 10 ms ticks, counted
// from the last reset, and at most one per tick. Answers the number of starts.
int run_checking_starts(CatArmy& army, std::int32_t frames) {
    int last_active = army.use_player().get_nbr_active_voices();
    int starts = 0;
    for (std::int32_t frame = 0; frame < frames; ++frame) {
        army.process(1);
        const int active = army.use_player().get_nbr_active_voices();
        const int allowed = frame % tick_44k == 0 ? 1 : 0;
        if (active > last_active + allowed) {
            ADD_FAILURE() << "a cat started off the tick grid at frame " << frame;
            return starts;
        }
        starts += active > last_active ? 1 : 0;
        last_active = active;
    }
    return starts;
}

TEST(CatArmy, CatsStartOnlyAtTicks) {
    ArmyFixture f;
    f.army->set_density(1.0f);
    const int starts = run_checking_starts(*f.army, 300 * tick_44k);
    EXPECT_GT(starts, 10) << "about one tick in ten starts a cat at density 1";
    EXPECT_LT(starts, 60);
}

// The same calls give the same cats at the same times, whatever the block sizes; only the
// draws and the absolute tick grid decide. Density changes land on common block boundaries.
TEST(CatArmy, ArmiesFedAlikeProduceIdenticalOutput) {
    ArmyFixture a;
    ArmyFixture b;
    std::vector<float> out_a;
    std::vector<float> out_b;
    const std::int32_t segment = 256 * 100;
    for (const float x : {1.0f, 0.3f, 0.8f, 0.0f, 1.0f}) {
        a.army->set_density(x);
        b.army->set_density(x);
        const auto seg_a = a.run(segment, {256});
        const auto seg_b = b.run(segment, {1, 255, 17, 1000, 64, 3000});
        out_a.insert(out_a.end(), seg_a.begin(), seg_a.end());
        out_b.insert(out_b.end(), seg_b.begin(), seg_b.end());
    }
    EXPECT_EQ(out_a, out_b);
    double energy = 0.0;
    for (const float v : out_a) {
        energy += double{v} * v;
    }
    EXPECT_GT(energy, 1.0) << "cats were heard";
}

TEST(CatArmy, ResetSilencesAndRestartsTheTickGrid) {
    ArmyFixture f;
    f.army->set_density(1.0f);
    f.run(44100, {512});
    ASSERT_GT(f.army->use_player().get_nbr_active_voices(), 0);
    f.army->process(100); // off the tick grid
    f.army->reset();
    EXPECT_EQ(f.army->use_player().get_nbr_active_voices(), 0);
    EXPECT_GT(run_checking_starts(*f.army, 200 * tick_44k), 0);
}

// Empty and negative blocks and missing buffers write nothing and leave the army where it
// was: afterwards it plays exactly what a twin that never saw them plays.
TEST(CatArmy, BadCallsAnswerWithoutTouchingMemory) {
    ArmyFixture f;
    ArmyFixture twin;
    f.army->set_density(1.0f);
    twin.army->set_density(1.0f);
    const std::vector<float> before = f.run(1000, {256});
    EXPECT_EQ(twin.run(1000, {256}), before);

    constexpr float untouched = 7.0f;
    std::fill(f.left.begin(), f.left.end(), untouched);
    std::fill(f.right.begin(), f.right.end(), untouched);
    f.army->process(0);
    f.army->process(-5);
    const auto all_untouched = [](const std::vector<float>& buffer) {
        return std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == untouched; });
    };
    EXPECT_TRUE(all_untouched(f.left));
    EXPECT_TRUE(all_untouched(f.right));
    f.army->set_output_buffers(nullptr, nullptr);
    f.army->process(256);
    f.army->set_output_buffers(f.left.data(), f.right.data());

    const std::vector<float> after = f.run(20000, {512});
    EXPECT_EQ(after, twin.run(20000, {512}));
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](float v) { return v != 0.0f; }))
        << "cats were heard";
}

TEST(CatArmy, ProcessingAllocatesNothing) {
    ArmyFixture f;
    const std::size_t before = test_support::get_allocation_count();
    for (int round = 0; round < 20; ++round) {
        f.army->set_density(round % 2 == 0 ? 1.0f : 0.6f);
        f.army->process(4096);
        f.army->process(37);
        if (round == 10) {
            f.army->set_sample_rate(96000.0f);
            f.army->reset();
        }
    }
    EXPECT_EQ(test_support::get_allocation_count(), before);
}

} // namespace
