/*
 * Tests the rhythm side from the bottom up: random powers of two, the pattern composer, the gate
 * loop, and the engine that plays composed patterns through such a loop. Many figures rest on
 * 44100 Hz and 120 BPM, where a beat is 22050 samples and a step, a quarter of a beat, 5512.5.
 * Generators and the noise input start from fixed states, so patterns and audio can be compared
 * exactly. The engine rig hands over buffers, rate and tempo and then resets, all before the first
 * process call.
 */
#include "dsp/FastPow2.h"
#include "felinade/RndGen.h"
#include "felinade/rhythm/BeretCtrl.h"
#include "felinade/rhythm/BeretLoop.h"
#include "felinade/rhythm/Pattern.h"
#include "felinade/rhythm/PatternComposer.h"
#include "felinade/rhythm/RandPow2.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using felinade::BeretCtrl;
using felinade::BeretLoop;
using felinade::Pattern;
using felinade::PatternStep;
using felinade::Pow2Factor;
using felinade::RndGen;

constexpr float rate = 44100.0f;
// The shared buffers hold this many frames, so no process call may ask for more.
constexpr int block = 256;

// ---- rand_pow2 ----

TEST(RandPow2, StaysInItsRangeWithItsFactorsAndTakesTwoDraws) {
    struct Case {
        int lo;
        int hi;
        Pow2Factor factor;
    };
    const Case cases[] = {{-8, -4, Pow2Factor::plain},
                          {0, 2, Pow2Factor::quantized},
                          {-2, 0, Pow2Factor::quantized_thirds},
                          {-3, 1, Pow2Factor::quantized_thirds}};
    for (const Case& c : cases) {
        RndGen rnd;
        // Advances by two draws a round, so equal seeds show that rand_pow2 also takes two,
        // whatever the factor. The argument given to next_int does not matter to the seed, since
        // the same 2 serves for all the ranges in the table.
        RndGen twin;
        std::set<double> factors;
        for (int i = 0; i < 2000; ++i) {
            const double v = felinade::rand_pow2(rnd, c.lo, c.hi, c.factor);
            twin.next_int(2);
            twin.next_int(2);
            ASSERT_EQ(rnd.get_seed(), twin.get_seed());
            ASSERT_GE(v, std::ldexp(1.0, c.lo));
            ASSERT_LE(v, std::ldexp(1.0, c.hi));
            int e = 0;
            // Strips the power of two so that the factor is left: 0.75 becomes 1.5, and 1/3, which
            // is 4/3 · 2^−2, becomes 4/3.
            const double mantissa = std::frexp(v, &e) * 2.0; // in [1, 2)
            factors.insert(mantissa);
        }
        if (c.factor == Pow2Factor::quantized) {
            // 1 and 0.75 (as 1.5 · 2^−1).
            EXPECT_EQ(factors, (std::set<double>{1.0, 1.5}));
        } else if (c.factor == Pow2Factor::quantized_thirds) {
            EXPECT_EQ(factors, (std::set<double>{1.0, 1.5, 4.0 / 3.0}));
        } else {
            EXPECT_GT(factors.size(), 1000U);
        }
    }
}

// ---- composition ----

std::string active_steps(const Pattern& pattern) {
    std::string s;
    for (int i = 0; i < pattern.get_length(); ++i) {
        s += pattern.use_step(i).active ? '1' : '0';
    }
    return s;
}

// A fresh generator composing four patterns in a row. The figures come from a separate model of
// the composition rules (not from this code): any change in the order or number of draws,
// including the two unused ones, shifts every later value.
TEST(PatternComposer, DrawsInTheWrittenOrder) {
    struct Case {
        int length;
        float nuclear;
        std::int32_t seed_after;
        std::string active;
        std::vector<double> periods;
        std::vector<double> loops;
    };
    // Periods and loops, in beats, are listed for active steps only: the first row has 13 ones in
    // its step string and 13 entries in both lists. The order of the rows matters, since each
    // starts from the seed the row above left behind.
    const std::vector<Case> cases = {
        {16,
         0.0f,
         330111137,
         "1111100011111111",
         {2.0, 0.25, 0.25, 0.25, 1.0, 2.0, 0.25, 0.25, 0.25, 3.0, 0.25, 0.25, 0.25},
         {2.0, 0.02884635765803978, 0.007462190742444363, 0.051019955237279646, 1.0, 0.25,
          0.008285658808745211, 0.011671692849631654, 0.00390625, 0.3333333333333333,
          0.00673989061760949, 0.01182245079689892, 0.005528885216335766}},
        {32,
         1.0f,
         1640687929,
         "10110110110011101110011011100110",
         {2.0, 0.25, 1.25, 0.25, 0.5, 0.25, 1.75, 0.25, 0.25, 0.5,
          2.0, 0.25, 1.5,  0.25, 0.5, 2.0,  0.25, 1.5,  0.25, 0.5},
         {2.0,
          0.013135517292539589,
          0.3333333333333333,
          0.004891118775049108,
          0.5,
          0.004874381867921329,
          1.75,
          0.017065212967281695,
          0.013930884128058096,
          0.25,
          0.375,
          0.007762287106743315,
          0.25,
          0.006666154195045237,
          0.5,
          0.5,
          0.041116637890809216,
          0.25,
          0.006747402303517447,
          0.5}},
        {32,
         0.0f,
         487495370,
         "10000000100000001000000010000000",
         {2.0, 1.5, 2.0, 2.0},
         {0.5, 1.0, 0.3333333333333333, 2.0}},
        {16, 1.0f, 555860589, "1000000010000000", {2.0, 2.0}, {0.125, 0.25}},
    };
    RndGen rnd;
    Pattern pattern;
    for (const Case& c : cases) {
        pattern.set_length(c.length);
        felinade::compose_pattern(pattern, rnd, c.nuclear);
        EXPECT_EQ(rnd.get_seed(), c.seed_after);
        EXPECT_EQ(active_steps(pattern), c.active);
        std::vector<double> periods;
        std::vector<double> loops;
        for (int i = 0; i < pattern.get_length(); ++i) {
            const PatternStep& step = pattern.use_step(i);
            if (step.active) {
                periods.push_back(step.period);
                loops.push_back(step.loop);
            } else {
                // An inactive step carries −2 in both fields, which cannot be mistaken for a real
                // length, as active loops and periods are positive.
                EXPECT_EQ(step.period, -2.0);
                EXPECT_EQ(step.loop, -2.0);
            }
        }
        // Periods are multiples of a quarter and exact in binary; loops get the few units in the
        // last place that EXPECT_DOUBLE_EQ allows.
        EXPECT_EQ(periods, c.periods);
        ASSERT_EQ(loops.size(), c.loops.size());
        for (std::size_t i = 0; i < loops.size(); ++i) {
            EXPECT_DOUBLE_EQ(loops[i], c.loops[i]) << i;
        }
    }
}

// Mean and spread of next_shaped(centre, shape) over a uniform draw u, by integrating the bent
// curve g(u) = ((u − p)³ + p³) / ((1 − p)³ + p³) blended with u, with p the bend point of the
// centre.
struct Moments {
    double mean;
    double spread;
};

// Evaluates the curve at the midpoints of 100000 equal slices of u. A centre of 0.01 puts the bend
// point p near 0.19 and pulls the mean down to about 0.21; 0.99 mirrors this. Shape goes from 0,
// the plain uniform draw, to 1, the full bend. Scale and offset then map the result to a range
// such as 5 to 14.25.
Moments shaped_moments(float centre, float shape, double scale = 1.0, double offset = 0.0) {
    const double d = centre - 0.5;
    const double t = std::tan(3.11 * d);
    const double p = ((2.0 * centre - 1.0 - t) * (3.773 * d * d) + t) * 0.10718114 + 0.5;
    const double q = 1.0 - p;
    constexpr int points = 100000;
    double sum = 0.0;
    double sum2 = 0.0;
    for (int k = 0; k < points; ++k) {
        const double u = (k + 0.5) / points;
        const double g = ((u - p) * (u - p) * (u - p) + p * p * p) / (q * q * q + p * p * p);
        const double v = (u + shape * (g - u)) * scale + offset;
        sum += v;
        sum2 += v * v;
    }
    const double mean = sum / points;
    return {mean, std::sqrt(sum2 / points - mean * mean)};
}

// Values pooled over many composed steps. Short hits and sustained steps are kept apart because
// they follow different rules: hits give their resonance, sustained steps both ends of their
// cutoff glide.
struct StepStats {
    std::vector<double> crush;
    std::vector<double> hit_resonance;
    std::vector<double> sustain_cutoff;
};

double mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (const double x : v) {
        sum += x;
    }
    return sum / static_cast<double>(v.size());
}

// Divides by the count, not the count less one, to match the integral in shaped_moments.
double spread(const std::vector<double>& v) {
    const double m = mean(v);
    double sum = 0.0;
    for (const double x : v) {
        sum += (x - m) * (x - m);
    }
    return std::sqrt(sum / static_cast<double>(v.size()));
}

// Composes many patterns and checks the invariants of every step on the way.
StepStats compose_many(float nuclear) {
    RndGen rnd;
    Pattern pattern;
    StepStats stats;
    for (int n = 0; n < 3000; ++n) {
        pattern.set_length((n % 2 == 0) ? 16 : 32);
        felinade::compose_pattern(pattern, rnd, nuclear);
        EXPECT_TRUE(pattern.use_step(0).active);
        for (int i = 0; i < pattern.get_length(); ++i) {
            const PatternStep& step = pattern.use_step(i);
            if (!step.active) {
                continue;
            }
            EXPECT_GT(step.loop, 0.0);
            EXPECT_LE(step.loop, step.period);
            EXPECT_LE(step.period, 4.0);
            // Cutoffs are base-2 logarithms, which the engine turns back with fast_exp2: 5 stands
            // for 32 and 14.25 for about 19484.
            EXPECT_GE(step.cutoff_start, 5.0f);
            EXPECT_LE(step.cutoff_start, 14.25f);
            stats.crush.push_back(step.crush);
            // A loop of up to 1/16 beat marks a hit. The table above shows both kinds: a loop of
            // 0.0288 with period 0.25 is a hit, one of 0.25 with period 2 is sustained.
            const bool hit = step.loop <= 1.0 / 16.0;
            if (hit) {
                EXPECT_EQ(step.period, 0.25);
                stats.hit_resonance.push_back(step.resonance);
            } else {
                stats.sustain_cutoff.push_back(step.cutoff_start);
                stats.sustain_cutoff.push_back(step.cutoff_end);
            }
        }
    }
    return stats;
}

TEST(PatternComposer, NuclearPowerBiasesCrushResonanceAndCutoffs) {
    constexpr double span = 9.25;
    constexpr double low = 5.0;
    const StepStats off = compose_many(0.0f);
    for (const double r : off.hit_resonance) {
        ASSERT_EQ(r, 0.0);
    }
    const Moments off_crush = shaped_moments(0.01f, 1.0f); // mean about 0.21
    EXPECT_NEAR(mean(off.crush), off_crush.mean, 0.01);
    EXPECT_NEAR(spread(off.crush), off_crush.spread, 0.01);
    const Moments off_cutoff = shaped_moments(0.99f, 1.0f, span, low); // mean about 12.3
    EXPECT_NEAR(mean(off.sustain_cutoff), off_cutoff.mean, 0.1);
    EXPECT_NEAR(spread(off.sustain_cutoff), off_cutoff.spread, 0.1);

    const StepStats on = compose_many(1.0f);
    const Moments on_crush = shaped_moments(0.99f, 1.0f); // mean about 0.79
    EXPECT_NEAR(mean(on.crush), on_crush.mean, 0.01);
    EXPECT_GT(mean(on.hit_resonance), 0.1);
    // A shape of 0.25 keeps three quarters of the uniform draw, so the mean falls from about 12.3
    // to about 10.3 though the centre is still 0.99.
    const Moments on_cutoff = shaped_moments(0.99f, 0.25f, span, low); // almost even
    EXPECT_NEAR(mean(on.sustain_cutoff), on_cutoff.mean, 0.1);
    EXPECT_NEAR(spread(on.sustain_cutoff), on_cutoff.spread, 0.1);
    EXPECT_GT(spread(on.sustain_cutoff), 2.5); // a uniform spread is 9.25 / √12 ≈ 2.67
}

// ---- gate loop ----

TEST(BeretLoop, OpensEachPeriodAndClosesAfterTheLoop) {
    std::vector<float> in(block, 0.0f);
    std::vector<float> out(block, 0.0f);
    std::vector<float> work(block, 0.0f);
    BeretLoop loop;
    loop.set_sample_freq(rate);
    loop.set_tempo(120.0f);
    loop.set_buffers(out.data(), in.data(), work.data());
    // Loop and period are in beats: the gate is open for 0.5 · 22050 = 11025 samples out of 2 ·
    // 22050 = 44100.
    loop.set_loop(0.5, 2.0);
    EXPECT_EQ(loop.get_gate_length(), 11025);
    EXPECT_EQ(loop.get_period_length(), 44100);
    EXPECT_DOUBLE_EQ(loop.use_beret().use_delay_line().get_delay_int() - 1, 11025.0);

    // (frames to render, gate state after them); the gate switches at the start of a piece.
    const std::pair<int, bool> script[] = {
        {11025, true}, {1, false}, {44100 - 11026, false}, {1, true}, {11025, false}};
    for (const auto& [frames, open] : script) {
        for (int done = 0; done < frames;) {
            const int n = std::min(block, frames - done);
            loop.process(0, n);
            done += n;
        }
        EXPECT_EQ(loop.is_gate_open(), open) << loop.get_position();
        EXPECT_EQ(loop.use_beret().is_gate_open(), open);
    }
    // A tempo change keeps the place in beats.
    const std::int32_t before = loop.get_position();
    // Half the tempo doubles the samples in a beat, so the same beat lies at twice the position.
    loop.set_tempo(60.0f);
    EXPECT_EQ(loop.get_position(), 2 * before);
}

// ---- rhythm engine ----

// An engine with its shared buffers and a noise send, as the effect drives it.
struct EngineRig {
    BeretCtrl engine;
    // The engine works on the data of these vectors, so they must not be resized or replaced while
    // it runs.
    std::vector<float> in = std::vector<float>(block, 0.0f);
    std::vector<float> out = std::vector<float>(block, 0.0f);
    std::vector<float> work = std::vector<float>(block, 0.0f);
    std::uint32_t noise = 7;

    explicit EngineRig(float sample_rate = rate, float tempo = 120.0f) {
        engine.set_buffers(out.data(), in.data(), work.data());
        engine.set_sample_freq(sample_rate);
        engine.set_tempo(tempo);
        engine.set_vin_rouge(0.6f);
        engine.reset();
    }

    // Renders frames in blocks of at most 256, with a fresh noise send for each block.
    void render(long frames, std::vector<float>* heard = nullptr) {
        for (long done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<long>(block, frames - done));
            for (int i = 0; i < n; ++i) {
                // The product wraps at 2^32 by the rules of unsigned arithmetic. The top 24 bits
                // fit a float exactly and scale to −0.5 up to, but not including, 0.5. The state
                // moves once a frame, so the noise does not depend on how frames are split into
                // calls.
                noise = noise * 1664525U + 1013904223U;
                in[i] = static_cast<float>(noise >> 8) * (1.0f / 16777216.0f) - 0.5f;
            }
            engine.process(n);
            if (heard != nullptr) {
                heard->insert(heard->end(), out.begin(), out.begin() + n);
            }
            done += n;
        }
    }
};

// Compares a selection of the step fields exactly, inactive steps included. That is enough to tell
// two compositions apart, but a result of true says nothing about the end cutoff or the resonance.
bool same_pattern(const Pattern& a, const Pattern& b) {
    if (a.get_length() != b.get_length()) {
        return false;
    }
    for (int i = 0; i < a.get_length(); ++i) {
        const PatternStep& x = a.use_step(i);
        const PatternStep& y = b.use_step(i);
        if (x.active != y.active || x.period != y.period || x.loop != y.loop ||
            x.crush != y.crush || x.cutoff_start != y.cutoff_start) {
            return false;
        }
    }
    return true;
}

TEST(BeretCtrl, StepsFallOnTheirSamplesAndEachPatternPlaysTwice) {
    EngineRig rig;
    rig.engine.process(1);
    EXPECT_EQ(rig.engine.get_current_step(), 0);
    EXPECT_TRUE(rig.engine.use_pattern().use_step(0).active);
    rig.render(5512 - 1);
    EXPECT_EQ(rig.engine.get_current_step(), 0);
    // A boundary between two samples rounds down: step 1 is due at 5512.5 and starts with the
    // sample at position 5512. Step 2 is due at exactly 11025.
    rig.render(1);
    EXPECT_EQ(rig.engine.get_current_step(), 1);
    rig.render(11025 - 5513);
    EXPECT_EQ(rig.engine.get_current_step(), 1);
    rig.render(1);
    EXPECT_EQ(rig.engine.get_current_step(), 2);

    // Walk several patterns: each holds for two plays of length × 5512.5 samples.
    EngineRig walk;
    walk.engine.process(1);
    for (int n = 0; n < 6; ++n) {
        // A copy, because the engine's own pattern changes when the next one is composed.
        const Pattern first = walk.engine.use_pattern();
        const int length = first.get_length();
        ASSERT_TRUE(length == 16 || length == 32);
        // Sixteen steps give 2 · 16 · 5512.5 = 176400 samples. One sample of the pattern has
        // already been played, so rendering two_plays − 2 stops just ahead of the last one. The
        // pass ends one sample into the next pattern, which is where the next pass expects to
        // start.
        const auto two_plays = static_cast<long>(2 * length * 5512.5);
        walk.render(two_plays - 2);
        EXPECT_TRUE(same_pattern(first, walk.engine.use_pattern()));
        EXPECT_EQ(walk.engine.get_current_step(), length - 1);
        walk.render(1); // the last sample of the second play
        EXPECT_EQ(walk.engine.get_current_step(), length - 1);
        walk.render(1);
        EXPECT_EQ(walk.engine.get_current_step(), 0);
        EXPECT_FALSE(same_pattern(first, walk.engine.use_pattern())) << "pattern " << n;
    }
}

// The cutoff is set at the start of each piece from the glide, and pieces end at block ends and
// step boundaries.
TEST(BeretCtrl, CutoffFollowsTheGlideOncePerPiece) {
    EngineRig rig;
    const auto beret_cutoff = [&rig] {
        return rig.engine.use_loop().use_beret().use_core().get_cutoff();
    };
    rig.engine.process(1);
    const PatternStep& first = rig.engine.use_pattern().use_step(0);
    EXPECT_EQ(beret_cutoff(), dsp::fast_exp2(first.cutoff_start));
    for (int b = 0; b < 10; ++b) {
        // Read before the call: the engine sets the filter from the glide at the start of the
        // piece and then moves the glide on.
        const auto glide = static_cast<float>(rig.engine.get_cutoff_log2());
        rig.engine.process(block); // all inside step 0
        EXPECT_EQ(beret_cutoff(), dsp::fast_exp2(glide)) << b;
    }
    EXPECT_EQ(rig.engine.get_current_step(), 0);
    // A block across the boundary: its second piece starts step 1 and sets that step's cutoff.
    rig.render(5512 - 10 - rig.engine.get_pattern_pos());
    rig.engine.process(20);
    EXPECT_EQ(rig.engine.get_current_step(), 1);
    // The call began at 5502: ten samples finished step 0 and ten belong to step 1, which started
    // at 5512.
    EXPECT_EQ(rig.engine.get_pattern_pos(), 5522);
    const PatternStep& second = rig.engine.use_pattern().use_step(1);
    ASSERT_TRUE(second.active); // so for this generator's first pattern
    EXPECT_EQ(beret_cutoff(), dsp::fast_exp2(second.cutoff_start));
}

TEST(BeretCtrl, TempoChangeKeepsTheBeatAndTheStep) {
    EngineRig rig;
    rig.render(5 * 5512 + 3000); // inside step 5
    ASSERT_EQ(rig.engine.get_current_step(), 5);
    // Position 30560 is about 1.386 beats at 120 BPM. At 90 BPM a beat has 29400 samples, so
    // rounding to a whole sample shifts the beat by at most 1/29400, about 0.000034, which is
    // inside the tolerance.
    const double beat = rig.engine.get_pattern_pos() / rig.engine.get_samples_per_beat();
    rig.engine.set_tempo(90.0f);
    EXPECT_EQ(rig.engine.get_current_step(), 5);
    EXPECT_NEAR(rig.engine.get_pattern_pos() / rig.engine.get_samples_per_beat(), beat, 1e-4);
    rig.render(1);
    EXPECT_EQ(rig.engine.get_current_step(), 5);
}

TEST(BeretCtrl, NuclearPowerRecomposesInPlace) {
    EngineRig rig;
    rig.render(7 * 5512 + 100);
    const Pattern before = rig.engine.use_pattern();
    const int step = rig.engine.get_current_step();
    rig.engine.set_nuclear_power(true);
    EXPECT_TRUE(same_pattern(before, rig.engine.use_pattern())); // not before the next call
    rig.render(1);
    EXPECT_EQ(rig.engine.use_pattern().get_length(), before.get_length());
    EXPECT_EQ(rig.engine.get_current_step(), step);
    EXPECT_FALSE(same_pattern(before, rig.engine.use_pattern()));
}

// Hosts re-send constant automation every block, and a controller bound to the switch sends
// its value again: only a change of value recomposes, so the patterns still repeat.
TEST(BeretCtrl, NuclearPowerWrittenAgainWithItsValueRecomposesNothing) {
    // Both engines switch on once; resent alone repeats the value ahead of each round. A
    // recomposition would draw new steps and make its audio differ from that of once.
    EngineRig resent;
    EngineRig once;
    resent.engine.set_nuclear_power(true);
    once.engine.set_nuclear_power(true);
    std::vector<float> heard_resent;
    std::vector<float> heard_once;
    for (int round = 0; round < 200; ++round) {
        resent.engine.set_nuclear_power(true);
        resent.render(512, &heard_resent);
        once.render(512, &heard_once);
    }
    EXPECT_EQ(heard_resent, heard_once);
    resent.engine.set_nuclear_power(false);
    // The switch takes effect with the next process call, so this still copies the old pattern.
    const Pattern before = resent.engine.use_pattern();
    resent.render(1);
    EXPECT_FALSE(same_pattern(before, resent.engine.use_pattern())) << "a change still does";
}

TEST(BeretCtrl, EnginesCreatedAlikeSoundAlikeAndResetStartsANewPattern) {
    EngineRig a;
    EngineRig b;
    std::vector<float> heard_a;
    std::vector<float> heard_b;
    // Settings change after the rendering, so those of one round are heard in the next. 30000 is
    // not a multiple of 256, which adds a short last block to each round.
    for (int round = 0; round < 4; ++round) {
        a.render(30000, &heard_a);
        b.render(30000, &heard_b);
        a.engine.set_nuclear_power(round % 2 == 0);
        b.engine.set_nuclear_power(round % 2 == 0);
        a.engine.set_tempo(100.0f + 30.0f * static_cast<float>(round));
        b.engine.set_tempo(100.0f + 30.0f * static_cast<float>(round));
    }
    EXPECT_EQ(heard_a, heard_b);
    // Keeps the equality above from passing on two silent outputs.
    EXPECT_GT(std::abs(*std::max_element(heard_a.begin(), heard_a.end())), 0.01f);

    const Pattern before = a.engine.use_pattern();
    a.engine.reset();
    EXPECT_EQ(a.engine.get_current_step(), -1);
    a.engine.process(1);
    EXPECT_EQ(a.engine.get_current_step(), 0);
    EXPECT_TRUE(a.engine.use_pattern().use_step(0).active);
    EXPECT_FALSE(same_pattern(before, a.engine.use_pattern()));
}

// Every rate and tempo in use, and a rate lowered in the middle of a step (which leaves the
// position beyond the step's end), must keep processing bounded and in the buffers.
TEST(BeretCtrl, ProcessingEndsForEveryRateAndTempo) {
    // At 1 Hz and 240 BPM a step is 0.0625 samples long, so sixteen steps fall within one sample;
    // the engine must still advance and not stall on pieces of zero length. The 1000 extra frames
    // below give the low rates several blocks to get through.
    const float rates[] = {1.0f, 100.0f, 8000.0f, 22050.0f, 192000.0f};
    const float tempos[] = {60.0f, 240.0f};
    for (const float r : rates) {
        for (const float t : tempos) {
            EngineRig rig(r, t);
            std::vector<float> heard;
            rig.render(static_cast<long>(r) * 3 + 1000, &heard);
            // Below a few hundred hertz the DC remover and the limiter have no valid design;
            // only termination counts there.
            for (const float y : heard) {
                ASSERT_TRUE(r < 1000.0f || std::isfinite(y)) << r << " Hz, " << t << " BPM";
            }
        }
    }
    // Values the effect never passes still end in bounded, finite pieces.
    for (const float t : {0.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        EngineRig odd(rate, t);
        odd.render(3L * block);
        EXPECT_GE(odd.engine.get_current_step(), 0) << t;
    }
    // At 96000 Hz a step has 12000 samples, so 136000 frames end in step 11. At 44100 Hz that step
    // would end at 12 · 5512.5 = 66150, far behind the position.
    EngineRig rig(96000.0f, 120.0f);
    rig.render(96000 + 40000);
    rig.engine.set_sample_freq(44100.0f);
    rig.render(44100);
    EXPECT_GE(rig.engine.get_current_step(), 0);
    // The position must again lie before the end of the current step, with one sample of slack for
    // rounding.
    EXPECT_LT(rig.engine.get_pattern_pos(),
              (rig.engine.get_current_step() + 1) * rig.engine.get_samples_per_beat() / 4 + 1);
}

TEST(BeretCtrl, ProcessingAndCompositionAllocateNothing) {
    EngineRig rig;
    // Rendered before the count is taken, so that anything allocated on first use stays out of it.
    rig.render(1000);
    const std::size_t before = test_support::get_allocation_count();
    for (int n = 0; n < 4; ++n) {
        rig.engine.set_nuclear_power(n % 2 == 0);
        rig.engine.set_tempo(80.0f + 40.0f * static_cast<float>(n));
        rig.engine.set_vin_rouge(0.25f * static_cast<float>(n));
        // No heard vector is passed, as its growth would count as allocation. The switch flips
        // ahead of each round, so compositions fall inside the measured stretch.
        rig.render(100000);
    }
    rig.engine.reset();
    rig.render(1000);
    EXPECT_EQ(test_support::get_allocation_count(), before);
}

} // namespace
