#include "felinade/beret/Beret.h"
#include "felinade/beret/BeretDelayLine.h"
#include "felinade/beret/BeretFilterCore.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using felinade::Beret;
using felinade::BeretDelayLine;
using felinade::BeretFilterCore;

constexpr float rate = 44100.0f;
constexpr int block = 256;

// Deterministic noise in [−1, 1).
class Noise {
public:
    float next() {
        _state = _state * 1664525U + 1013904223U;
        return static_cast<float>(_state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t _state = 99;
};

// A Beret with its three shared buffers, as the effect owns them.
struct BeretRig {
    Beret beret;
    std::vector<float> in = std::vector<float>(block, 0.0f);
    std::vector<float> out = std::vector<float>(block, 0.0f);
    std::vector<float> work = std::vector<float>(block, 0.0f);

    BeretRig() {
        beret.set_sample_freq(rate);
        beret.set_buffers(out.data(), in.data(), work.data());
        beret.set_delay_time(0.01f);
        beret.set_cutoff(2500.0f);
        beret.set_resonance(0.5f);
        beret.set_crush(0.2f);
    }

    void fill_noise(Noise& noise, float gain) {
        for (float& x : in) {
            x = noise.next() * gain;
        }
    }
};

double rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (const float v : x) {
        sum += double{v} * v;
    }
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// ---- delay line ----

TEST(BeretDelayLine, IntegerDelayReadsOneTapAtRateTimesTime) {
    BeretDelayLine delay;
    delay.set_sample_freq(44100.0);
    delay.set_feedback(1.0f);
    delay.set_delay_time(0.25);
    EXPECT_EQ(delay.get_delay_int(), 11026);
    const float expected[] = {0.0f, 1.0f, 0.0f, 0.0f};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(delay.get_weight(j), expected[j]) << j;
    }
    // An impulse comes back exactly 11025 samples later, alone.
    int arrival = -1;
    for (int k = 0; k < 12000; ++k) {
        const float y = delay.read();
        if (y != 0.0f) {
            EXPECT_EQ(y, 1.0f);
            EXPECT_EQ(arrival, -1);
            arrival = k;
        }
        delay.write(k == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(arrival, 11025);
}

// Lagrange weights reproduce a linear ramp exactly, so the centre of the impulse that comes back
// sits at rate × time samples, for any fraction.
TEST(BeretDelayLine, FractionalDelaysSpreadWeightsThatSumToOneAroundRateTimesTime) {
    const double times[] = {0.0100001, 0.0123456, 0.033333, 0.25000001, 1.7};
    for (const double t : times) {
        BeretDelayLine delay;
        delay.set_sample_freq(44100.0);
        delay.set_feedback(0.5f);
        delay.set_delay_time(t);
        double sum = 0.0;
        for (int j = 0; j < 4; ++j) {
            sum += delay.get_weight(j);
            EXPECT_FLOAT_EQ(delay.get_scaled_weight(j), 0.5f * delay.get_weight(j));
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << t;
        double moment = 0.0;
        double mass = 0.0;
        const int horizon = static_cast<int>(44100.0 * t) + 8;
        for (int k = 0; k < horizon; ++k) {
            const double y = delay.read();
            moment += y * k;
            mass += y;
            delay.write(k == 0 ? 1.0f : 0.0f);
        }
        EXPECT_NEAR(mass, 0.5, 1e-6) << t;
        EXPECT_NEAR(moment / mass, 44100.0 * t, 2e-3) << t;
    }
}

TEST(BeretDelayLine, RingHoldsEightSecondsInAPowerOfTwo) {
    struct Case {
        double rate;
        std::uint32_t size;
    };
    const Case cases[] = {{44100.0, 524288}, {48000.0, 524288}, {96000.0, 1048576}};
    for (const Case& c : cases) {
        BeretDelayLine delay;
        delay.set_sample_freq(c.rate);
        EXPECT_EQ(delay.get_size(), c.size) << c.rate;
        delay.set_delay_time(0.5);
        EXPECT_EQ(delay.get_delay_int() - 1, static_cast<int>(c.rate * 0.5)) << c.rate;
        // Longer than 8 s or unusable: held at the longest delay, inside the ring.
        for (const double t : {20.0, 0.0, -1.0, std::nan("")}) {
            delay.set_delay_time(t);
            EXPECT_GE(delay.get_delay_int(), 1);
            EXPECT_LE(delay.get_delay_int(), static_cast<int>(c.size) - 1);
        }
    }
}

// A fresh ring and one cleared by a sample-rate change read all zeros, whether or not it was
// written in between, with the capacity kept or changed.
TEST(BeretDelayLine, RingIsZeroWhenNewAndAfterEveryRateChange) {
    const auto all_zero = [](const BeretDelayLine& delay) {
        const float* ring = delay.use_ring();
        return std::all_of(ring, ring + delay.get_size(), [](float x) { return x == 0.0f; });
    };
    BeretDelayLine delay;
    EXPECT_TRUE(all_zero(delay));
    struct Step {
        double rate;
        int writes;
    };
    // Same capacity unwritten and written, a larger one, back to the first, across a whole ring.
    const Step steps[] = {{48000.0, 0}, {48000.0, 1000}, {96000.0, 1000}, {44100.0, 600000}};
    for (const Step& step : steps) {
        for (int k = 0; k < step.writes; ++k) {
            delay.write(0.5f);
        }
        EXPECT_EQ(all_zero(delay), step.writes == 0) << step.rate;
        delay.set_sample_freq(step.rate);
        EXPECT_TRUE(all_zero(delay)) << step.rate;
        delay.set_delay_time(0.001);
        delay.set_feedback(1.0f);
        EXPECT_EQ(delay.read(), 0.0f) << step.rate;
    }
}

// ---- filter core ----

// The coefficients of one setting of the core, worked out apart from the code under test:
// from the step list's formulas at 50 digits (mpmath), the resonance and crush terms in 32-bit
// steps as the step list states them, then rounded to 32-bit floats.
struct CoreCoefs {
    float k1;    // feedback factor
    float b, a;  // stage coefficients
    float gain;  // output gain
    float q;     // crush step
    float inv_q; // its inverse
    float c;     // crush mix
    float theta; // fold threshold
};

// The filter core exactly as its step list reads, one operation after the other, on the
// given coefficients.
class ReferenceCore {
public:
    explicit ReferenceCore(const CoreCoefs& coefs) : _k(coefs) {}

    float process(float u) {
        const float t = std::clamp(_s4 + 0.125f, -1.0f, 1.0f);
        const float p = ((std::abs(t) - t * t) + 1.0f) * t - 0.138671875f;
        const float m = p * _k.k1;
        const float qm = std::nearbyint(m * _k.inv_q) * _k.q;
        const float fb = m + _k.c * (qm - m);
        const float x = u - fb;
        if (std::abs(_s3) > _k.theta) {
            _s3 = -_s3;
        }
        const float sat1 = sat(_s1);
        const float sat2 = sat(_s2);
        const float sat3 = sat(_s3);
        const float sat4 = sat(_s4);
        _s1 = (x + _prev) * _k.b - sat1 * _k.a;
        _s2 = (_s1 + sat1) * _k.b - sat2 * _k.a;
        _s3 = (_s2 + sat2) * _k.b - sat3 * _k.a;
        _s4 = (_s3 + sat3) * _k.b - sat4 * _k.a;
        _prev = x;
        return _s4 * _k.gain;
    }

private:
    static float sat(float z) {
        z = std::clamp(z, -3.0f, 3.0f);
        const float clip = (std::abs(z + 1.0f) - std::abs(z - 1.0f)) / 2.0f;
        return z - 0.5f * (z - clip) * std::abs(z - clip);
    }

    CoreCoefs _k;
    float _s1 = 0.0f, _s2 = 0.0f, _s3 = 0.0f, _s4 = 0.0f, _prev = 0.0f;
};

TEST(BeretFilterCore, FollowsItsStepList) {
    struct Case {
        float cutoff;
        float resonance;
        float crush;
        float level;
        CoreCoefs coefs; // at 44100 Hz, the core at 176400 Hz
    };
    // Quiet and loud input (the loud one folds and saturates), with and without crushing.
    const Case cases[] = {
        {4000.0f,
         0.4f,
         0.0f,
         0.3f,
         {2.05730653f, 0.0666057765f, -0.866788447f, 1.29609263f, 0.0009765625f, 1024.0f, 0.0f,
          1.20000005f}},
        {800.0f,
         0.9f,
         0.0f,
         2.0f,
         {4.88330746f, 0.0140483808f, -0.971903265f, 1.85146463f, 0.0009765625f, 1024.0f, 0.0f,
          1.13750005f}},
        {12000.0f,
         0.2f,
         0.3f,
         1.0f,
         {0.903928697f, 0.178326249f, -0.643347502f, 1.05894768f, 0.300000012f, 3.33333325f,
          0.985499978f, 0.925000012f}},
        {2000.0f,
         1.0f,
         1.0f,
         1.5f,
         {5.31739616f, 0.0344079398f, -0.931184113f, 1.86703074f, 1.0f, 1.0f, 1.5f, 0.125f}},
        {60.0f,
         0.7f,
         0.6f,
         3.0f,
         {3.84607434f, 0.00106742873f, -0.99786514f, 1.69714475f, 0.600000024f, 1.66666663f,
          1.40400004f, 0.5625f}},
    };
    for (const Case& c : cases) {
        BeretFilterCore core;
        core.set_sample_freq(rate);
        core.set_cutoff(c.cutoff);
        core.set_resonance(c.resonance);
        core.set_crush(c.crush);
        EXPECT_EQ(core.get_crush_step(), c.coefs.q) << "crush " << c.crush;
        EXPECT_EQ(core.get_crush_mix(), c.coefs.c) << "crush " << c.crush;
        ReferenceCore reference(c.coefs);
        Noise noise;
        // Short enough that the chaotic cases (full resonance and crush) have not yet amplified
        // the rounding differences of the reordered sums.
        std::vector<float> block_in(1000);
        for (float& x : block_in) {
            x = noise.next() * c.level;
        }
        std::vector<float> by_block = block_in;
        core.process_block(by_block.data(), static_cast<int>(by_block.size()));
        double worst = 0.0;
        for (std::size_t i = 0; i < block_in.size(); ++i) {
            worst = std::max(worst, double{std::abs(by_block[i] - reference.process(block_in[i]))});
        }
        EXPECT_LT(worst, 1e-4) << "cutoff " << c.cutoff << " crush " << c.crush;
    }
}

TEST(BeretFilterCore, CrushSetsStepAndMix) {
    BeretFilterCore core;
    core.set_crush(0.0f);
    EXPECT_EQ(core.get_crush_step(), 1.0f / 1024.0f);
    EXPECT_EQ(core.get_crush_mix(), 0.0f);
    core.set_crush(1.0f);
    EXPECT_EQ(core.get_crush_step(), 1.0f);
    EXPECT_EQ(core.get_crush_mix(), 1.5f);
}

// ---- Beret ----

TEST(Beret, VinRougeSetsDriveAndOpenGateFeedback) {
    struct Case {
        float vin_rouge;
        float drive;
    };
    const Case cases[] = {{0.0f, 0.0f},
                          {0.03125f, 0.052734375f},
                          {0.0625f, 0.10546875f},
                          {0.5f, 4.0f},
                          {1.0f, 256.0f}};
    for (const Case& c : cases) {
        BeretRig rig;
        rig.beret.set_delay_time(0.25f); // integer delay: weights (0, 1, 0, 0)
        rig.beret.set_vin_rouge(c.vin_rouge);
        EXPECT_EQ(rig.beret.get_drive(), c.drive) << c.vin_rouge;
        rig.beret.set_gate(true);
        EXPECT_EQ(rig.beret.use_delay_line().get_scaled_weight(1), c.vin_rouge);
        rig.beret.set_held_feedback(1.0f);
        rig.beret.set_gate(false);
        EXPECT_EQ(rig.beret.use_delay_line().get_scaled_weight(1), 1.0f);
    }
}

TEST(Beret, ClosedGateLimitsTheDrivenInput) {
    BeretRig rig;
    rig.beret.set_vin_rouge(1.0f); // drive 256
    rig.beret.set_gate(false);
    const float inputs[] = {0.001f, 1.0f / 256.0f, 0.01f, -0.01f, -1.25f / 256.0f, -1.0f, 0.0f};
    const float expected[] = {0.256f, 1.0f, 1.0f, -1.25f, -1.25f, -1.25f, 0.0f};
    std::copy(std::begin(inputs), std::end(inputs), rig.in.begin());
    rig.beret.process(0, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(rig.work[i], expected[i]) << i;
    }
}

TEST(Beret, ProcessingAtOffsetsEqualsOneBlockAndZeroFramesChangeNothing) {
    BeretRig whole;
    BeretRig pieces;
    Noise noise_a;
    Noise noise_b;
    for (int b = 0; b < 20; ++b) {
        whole.fill_noise(noise_a, 0.5f);
        pieces.fill_noise(noise_b, 0.5f);
        const bool open = (b % 3) != 2;
        whole.beret.set_gate(open);
        pieces.beret.set_gate(open);
        whole.beret.process(0, block);
        std::fill(pieces.out.begin(), pieces.out.end(), 7.0f);
        pieces.beret.process(0, 0);
        EXPECT_EQ(pieces.out[0], 7.0f);
        pieces.beret.process(0, 37);
        EXPECT_EQ(pieces.out[37], 7.0f);
        pieces.beret.process(37, 0);
        pieces.beret.process(37, 219);
        ASSERT_EQ(whole.out, pieces.out) << "block " << b;
    }
}

// Gate closed, feedback 1 and the strongest drive: the loop would grow without bound; the
// limiter must hold it near an RMS of 0.75, second after second.
TEST(Beret, HeldLoopWithFullFeedbackSettlesUnderTheLimiter) {
    BeretRig rig;
    rig.beret.set_delay_time(0.05f);
    rig.beret.set_held_feedback(1.0f);
    rig.beret.set_vin_rouge(1.0f);
    rig.beret.set_resonance(0.9f);
    rig.beret.set_gate(false);
    Noise noise;
    constexpr int blocks_per_second = 172;
    for (int second = 0; second < 20; ++second) {
        std::vector<float> heard;
        for (int b = 0; b < blocks_per_second; ++b) {
            rig.fill_noise(noise, 1.0f);
            rig.beret.process(0, block);
            for (const float y : rig.out) {
                ASSERT_TRUE(std::isfinite(y)) << "second " << second;
            }
            heard.insert(heard.end(), rig.out.begin(), rig.out.end());
        }
        if (second > 0) {
            EXPECT_NEAR(rms(heard), 0.75, 0.1) << "second " << second;
            EXPECT_LT(*std::max_element(heard.begin(), heard.end()), 4.0f);
        }
    }
}

// At low sample rates the highest composed cutoff (2^14.25 Hz) lies near or above half the
// oversampled rate, where resonant, crushed settings used to run away into NaN.
TEST(Beret, HighestCutoffStaysStableAtLowRates) {
    struct Case {
        float rate;
        float resonance;
        float crush;
        bool gate_open;
    };
    const Case cases[] = {{4000.0f, 0.25f, 1.0f, false}, {8000.0f, 1.0f, 0.5f, true},
                          {8000.0f, 1.0f, 0.5f, false},  {11025.0f, 1.0f, 0.5f, false},
                          {11025.0f, 1.0f, 0.0f, true},  {16000.0f, 1.0f, 1.0f, false}};
    for (const Case& c : cases) {
        BeretRig rig;
        rig.beret.set_sample_freq(c.rate);
        rig.beret.set_delay_time(0.03f);
        rig.beret.set_cutoff(std::exp2(14.25f));
        rig.beret.set_resonance(c.resonance);
        rig.beret.set_crush(c.crush);
        rig.beret.set_vin_rouge(1.0f);
        rig.beret.set_held_feedback(1.0f);
        rig.beret.set_gate(c.gate_open);
        Noise noise;
        float peak = 0.0f;
        for (int b = 0; b < 200; ++b) {
            rig.fill_noise(noise, 1.0f);
            rig.beret.process(0, block);
            for (const float y : rig.out) {
                ASSERT_TRUE(std::isfinite(y)) << c.rate << " Hz, block " << b;
                peak = std::max(peak, std::abs(y));
            }
        }
        EXPECT_LT(peak, 4.0f) << c.rate;
    }
}

// A hot send (many cats at full level into an open gate) must not drive the saturating stages
// into a runaway: the output stays finite and the limiter keeps it in bounds.
TEST(Beret, LoudInputStaysFinite) {
    for (const float cutoff_log2 : {9.0f, 11.5f, 14.25f}) {
        BeretRig rig;
        rig.beret.set_delay_time(0.01f);
        rig.beret.set_cutoff(std::exp2(cutoff_log2));
        rig.beret.set_resonance(1.0f);
        rig.beret.set_crush(0.3f);
        rig.beret.set_vin_rouge(1.0f);
        rig.beret.set_gate(true);
        Noise noise;
        for (int b = 0; b < 400; ++b) {
            rig.fill_noise(noise, 12.0f);
            rig.beret.process(0, block);
            for (const float y : rig.out) {
                ASSERT_TRUE(std::isfinite(y)) << cutoff_log2 << ", block " << b;
            }
        }
    }
}

// Clearing keeps the ring: with the gate closed and no drive, the last loop plays on.
TEST(Beret, ClearKeepsTheHeldLoop) {
    BeretRig rig;
    rig.beret.set_vin_rouge(0.5f);
    rig.beret.set_held_feedback(1.0f);
    rig.beret.set_gate(true);
    Noise noise;
    for (int b = 0; b < 10; ++b) {
        rig.fill_noise(noise, 0.5f);
        rig.beret.process(0, block);
    }
    rig.beret.clear();
    rig.beret.set_vin_rouge(0.0f);
    rig.beret.set_gate(false);
    std::fill(rig.in.begin(), rig.in.end(), 0.0f);
    rig.beret.process(0, block);
    EXPECT_GT(rms(rig.out), 0.01);
}

// Silence with the effect's anti-denormal offsets keeps every output a normal number or zero.
TEST(Beret, SilenceWithOffsetsNeverProducesSubnormals) {
    BeretRig rig;
    rig.beret.set_vin_rouge(0.9f);
    rig.beret.set_gate(true);
    Noise noise;
    rig.fill_noise(noise, 1.0f);
    rig.beret.process(0, block);
    for (int b = 0; b < 2000; ++b) {
        std::fill(rig.in.begin(), rig.in.end(), 0.0f);
        rig.in[0] += 1e-20f * 7.0f;
        rig.in[block / 2] -= 1e-20f * 3.0f;
        rig.beret.process(0, block);
        for (const float y : rig.out) {
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << "block " << b;
        }
    }
}

TEST(Beret, AllocatesOnlyWhenTheRingCapacityChanges) {
    BeretRig rig;
    Noise noise;
    std::size_t before = test_support::get_allocation_count();
    for (int b = 0; b < 50; ++b) {
        rig.fill_noise(noise, 0.5f);
        rig.beret.set_gate(b % 2 == 0);
        rig.beret.set_delay_time(0.001f * static_cast<float>(b + 1));
        rig.beret.set_cutoff(100.0f * static_cast<float>(b + 1));
        rig.beret.set_resonance(0.02f * static_cast<float>(b));
        rig.beret.set_crush(0.02f * static_cast<float>(b));
        rig.beret.set_vin_rouge(0.02f * static_cast<float>(b));
        rig.beret.process(0, block);
    }
    rig.beret.clear();
    const float* ring = rig.beret.use_delay_line().use_ring();
    rig.beret.set_sample_freq(48000.0f); // same ring size
    EXPECT_EQ(test_support::get_allocation_count(), before);
    EXPECT_EQ(rig.beret.use_delay_line().use_ring(), ring);
    // Twice the ring: new storage (from calloc, which the counter does not see).
    rig.beret.set_sample_freq(96000.0f);
    EXPECT_NE(rig.beret.use_delay_line().use_ring(), ring);
    EXPECT_EQ(rig.beret.use_delay_line().get_size(), 1048576U);
}

// ---------------------------------------------------------------- output fingerprints

// FNV-1a over the bytes of the output samples.
std::uint64_t add_to_fingerprint(std::uint64_t h, const std::vector<float>& samples) {
    for (const float x : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xFFU;
            h *= 1099511628211ULL;
        }
    }
    return h;
}

struct FingerprintCase {
    const char* name;
    float rate;
    bool gate_after_half; // the gate opens at the start and takes this value half-way
    float vin_rouge;
    float held_feedback;
    float delay_s;
    float cutoff_hz;
    float resonance;
    float crush;
    float level; // of the noise input; 0 for silence
    int block;
    int total_frames;
    std::uint64_t fingerprint;
};

// Renders noise through a Beret in blocks split at uneven offsets, moving the cutoff every
// few blocks and switching the gate half-way, and fingerprints every output sample.
std::uint64_t beret_fingerprint(const FingerprintCase& c) {
    Beret beret;
    std::vector<float> in(static_cast<std::size_t>(c.block));
    std::vector<float> out(in.size());
    std::vector<float> work(in.size());
    beret.set_sample_freq(c.rate);
    beret.set_buffers(out.data(), in.data(), work.data());
    beret.set_delay_time(c.delay_s);
    beret.set_cutoff(c.cutoff_hz);
    beret.set_resonance(c.resonance);
    beret.set_crush(c.crush);
    beret.set_vin_rouge(c.vin_rouge);
    beret.set_held_feedback(c.held_feedback);
    beret.set_gate(true);
    std::uint32_t noise = 777;
    std::uint64_t h = 1469598103934665603ULL;
    for (int done = 0, k = 0; done < c.total_frames; done += c.block, ++k) {
        for (float& x : in) {
            if (c.level == 0.0f) {
                x = 0.0f;
                continue;
            }
            noise = noise * 1664525U + 1013904223U;
            x = (static_cast<float>(noise >> 8) * (2.0f / 16777216.0f) - 1.0f) * c.level;
        }
        in[0] += 7e-20f;
        if (k == c.total_frames / c.block / 2) {
            beret.set_gate(c.gate_after_half);
        }
        if (k % 7 == 3) {
            beret.set_cutoff(c.cutoff_hz * 0.5f);
        }
        if (k % 7 == 5) {
            beret.set_cutoff(c.cutoff_hz);
        }
        for (int offset = 0; offset < c.block;) {
            const int frames = std::min(c.block - offset, 1 + (offset * 37 + k) % 97);
            beret.process(offset, frames);
            offset += frames;
        }
        h = add_to_fingerprint(h, out);
    }
    return h;
}

// Every output bit of the Beret, against fingerprints taken from the implementation before
// any speed work: a faster Beret must sound exactly the same.
TEST(Beret, OutputBitsMatchTheirFingerprints) {
    const FingerprintCase cases[] = {
        {"open, 8 kHz", 8000.0f, true, 0.7f, 1.0f, 0.125f, 3000.0f, 0.6f, 0.3f, 1.0f, 256, 60000,
         0x42045900c13dc567ULL},
        {"closed, 44.1 kHz", 44100.0f, false, 0.7f, 1.0f, 0.125f, 3000.0f, 0.6f, 0.3f, 1.0f, 256,
         60000, 0x3fd94da8485aa3edULL},
        {"short loop, 48 kHz", 48000.0f, false, 0.9f, 1.0f, 0.0011f, 9000.0f, 1.0f, 1.0f, 2.0f, 64,
         30000, 0x4a20dd28cc94e59aULL},
        {"highest cutoff, 96 kHz", 96000.0f, true, 1.0f, 1.0f, 0.02f, 20000.0f, 1.0f, 0.0f, 3.0f,
         256, 30000, 0x1764b0b849d708eeULL},
        {"closed, 384 kHz", 384000.0f, false, 0.7f, 1.0f, 0.125f, 3000.0f, 0.6f, 0.3f, 1.0f, 256,
         60000, 0xe2627ca914f06232ULL},
        {"silence", 44100.0f, true, 0.7f, 1.0f, 0.125f, 3000.0f, 0.6f, 0.3f, 0.0f, 256, 60000,
         0xba112ef1e7af5c77ULL},
        {"crush 1, odd blocks", 44100.0f, false, 0.5f, 1.0f, 0.0501f, 1500.0f, 0.3f, 1.0f, 0.8f,
         100, 60000, 0x8e9a48e5137127e3ULL},
        {"shortest delay", 44100.0f, false, 0.8f, 1.0f, 0.00001f, 5000.0f, 0.8f, 0.5f, 1.0f, 64,
         20000, 0x97bca4453d545423ULL},
    };
    for (const FingerprintCase& c : cases) {
        EXPECT_EQ(beret_fingerprint(c), c.fingerprint) << c.name;
    }
}

} // namespace
