/*
 * Feeds synthetic signals to the resamplers, the fast power and logarithm functions, the limiter,
 * the ramp and the DC remover, and checks the output against closed formulas, pinned values or a
 * reference written out in the test. The processors keep state between samples, so tests that
 * measure a steady level first let them settle, and comparisons drive two separate instances
 * through the same input in the same order. Where a block form exists it must equal the sample
 * form exactly, not just closely.
 */
#include "dsp/DcKiller1.h"
#include "dsp/Downsampler2x.h"
#include "dsp/FastPow2.h"
#include "dsp/HalfbandDesign.h"
#include "dsp/LimiterRms1p.h"
#include "dsp/LinearRamp.h"
#include "dsp/Upsampler2x.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

std::vector<double> design(double transition) {
    std::vector<double> coefs;
    dsp::compute_halfband_coefs(coefs, 69.0, transition);
    return coefs;
}

// Magnitude of one frequency (cycles per sample) in a signal, by correlation.
double tone_level(const std::vector<float>& x, double freq) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += double{x[i]} * std::polar(1.0, -2.0 * pi * freq * static_cast<double>(i));
    }
    // A real sine splits into two conjugate halves, so the factor 2 restores its amplitude. The
    // result is accurate when the signal spans whole cycles: 8000 samples at 0.05 are exactly 400.
    return 2.0 * std::abs(sum) / static_cast<double>(x.size());
}

// Sums in double so that long signals lose no precision; n must not be zero.
double rms(const float* x, std::size_t n) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += double{x[i]} * x[i];
    }
    return std::sqrt(sum / static_cast<double>(n));
}

TEST(HalfbandDesign, GivesTheTwoDesignsOfTheResamplers) {
    struct Case {
        double transition;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {0.2, {0.0814300, 0.3156598, 0.7097708}},
        {0.01,
         {0.0771151, 0.2659685, 0.4820706, 0.6651042, 0.7968205, 0.8841015, 0.9412514, 0.9820054}},
    };
    for (const Case& c : cases) {
        const std::vector<double> coefs = design(c.transition);
        // Fatal, because the loop below indexes the expected list by the computed length.
        ASSERT_EQ(coefs.size(), c.expected.size()) << "transition " << c.transition;
        for (std::size_t i = 0; i < coefs.size(); ++i) {
            EXPECT_NEAR(coefs[i], c.expected[i], 1e-6) << "transition " << c.transition;
        }
    }
}

// A constant input must come out unchanged once the stages have settled, on both outputs of the
// upsampler; 2000 rounds are ample for the short filter.
TEST(Resampler, AllPassStagesHaveUnityGainAtDc) {
    dsp::Downsampler2x<3> down;
    down.set_coefs(design(0.2));
    dsp::Upsampler2x<3> up;
    up.set_coefs(design(0.2));
    float out = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        out = down.process_sample(1.0f, 1.0f);
        up.process_sample(a, b, 1.0f);
    }
    EXPECT_NEAR(out, 1.0f, 1e-6f);
    EXPECT_NEAR(a, 1.0f, 1e-6f);
    EXPECT_NEAR(b, 1.0f, 1e-6f);
}

// Upsampling a low sine leaves an image at (1 − f) of the base rate in the doubled signal; the
// filter must push it below the stop band, and the way back down must restore the sine's level.
TEST(Resampler, UpThenDownKeepsALowSineAndSuppressesItsImage) {
    const std::vector<double> coefs = design(0.01);
    dsp::Upsampler2x<8> up;
    up.set_coefs(coefs);
    dsp::Downsampler2x<8> down;
    down.set_coefs(coefs);

    constexpr double freq = 0.05; // cycles per base sample
    constexpr int settle = 4000;
    constexpr int measure = 8000;
    std::vector<float> twice;
    std::vector<float> back;
    for (int i = 0; i < settle + measure; ++i) {
        const auto x = static_cast<float>(std::sin(2.0 * pi * freq * i));
        float a = 0.0f;
        float b = 0.0f;
        up.process_sample(a, b, x);
        const float y = down.process_sample(a, b);
        if (i >= settle) {
            // a is the earlier of the two samples, and the downsampler takes them in the same
            // order.
            twice.push_back(a);
            twice.push_back(b);
            back.push_back(y);
        }
    }
    // At the doubled rate a frequency per sample halves: the sine of 0.05 sits at 0.025 and its
    // image at 0.95 / 2 = 0.475.
    const double wanted = tone_level(twice, freq / 2.0);
    const double image = tone_level(twice, (1.0 - freq) / 2.0);
    EXPECT_NEAR(wanted, 1.0, 1e-3);
    // 65 dB down is a ratio of about 0.00056.
    EXPECT_LT(image / wanted, std::pow(10.0, -65.0 / 20.0));
    EXPECT_NEAR(tone_level(back, freq), 1.0, 1e-3);
}

TEST(Resampler, DownsamplerRejectsTheUpperHalfBand) {
    dsp::Downsampler2x<8> down;
    down.set_coefs(design(0.01));
    // 0.35 per input sample is 0.7 per output sample, which folds to 0.3. The RMS below catches
    // what leaks through wherever it lands.
    constexpr double freq = 0.35; // cycles per input sample, above the half band
    std::vector<float> out;
    for (int i = 0; i < 12000; ++i) {
        const auto s0 = static_cast<float>(std::sin(2.0 * pi * freq * (2 * i)));
        const auto s1 = static_cast<float>(std::sin(2.0 * pi * freq * (2 * i + 1)));
        const float y = down.process_sample(s0, s1);
        if (i >= 4000) {
            out.push_back(y);
        }
    }
    EXPECT_LT(rms(out.data(), out.size()), std::pow(10.0, -65.0 / 20.0));
}

TEST(Resampler, BlockProcessingEqualsSampleProcessing) {
    dsp::Downsampler2x<8> by_sample;
    dsp::Downsampler2x<8> by_block;
    // One filter gets its coefficients as doubles and the other as floats through a bare pointer,
    // so both ways of setting them must also agree.
    by_sample.set_coefs(design(0.01));
    std::vector<float> coefs32(8);
    const std::vector<double> coefs = design(0.01);
    for (std::size_t i = 0; i < coefs.size(); ++i) {
        coefs32[i] = static_cast<float>(coefs[i]);
    }
    EXPECT_EQ(by_block.set_coefs(coefs32.data()), 8);
    std::vector<float> in(512);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)));
    }
    std::vector<float> out(256);
    // The length counts output samples, so 256 consumes all 512 inputs.
    by_block.process_block(out.data(), in.data(), 256);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], by_sample.process_sample(in[2 * i], in[2 * i + 1])) << i;
    }
}

// The decimator keeps only two of its previous inputs while it runs (the others equal the
// outputs of the stages before); checked against the stage list with every input kept, over
// blocks and single pairs in turn.
TEST(Resampler, DownsamplerFollowsItsStageList) {
    auto check = [](auto& down, const std::vector<double>& coefs) {
        const std::size_t n = coefs.size();
        down.set_coefs(coefs);
        std::vector<float> c(n);
        std::vector<float> x(n, 0.0f);
        std::vector<float> y(n, 0.0f);
        for (std::size_t j = 0; j < n; ++j) {
            c[j] = static_cast<float>(coefs[j]);
        }
        auto reference = [&](float s0, float s1) {
            // Even stages work on the later sample of the pair and odd stages on the earlier one.
            float a = s1;
            float b = s0;
            for (std::size_t j = 0; j < n; ++j) {
                float& v = (j % 2 == 0) ? a : b;
                // A first-order all-pass: x holds the stage's previous input and y its previous
                // output. With a constant signal v equals y, the product vanishes and the output
                // is x, hence unity gain.
                const float out = (v - y[j]) * c[j] + x[j];
                // v refers to a or b, so the input must be stored before the output overwrites it.
                x[j] = v;
                y[j] = out;
                v = out;
            }
            return (a + b) * 0.5f;
        };
        std::vector<float> in(400);
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = static_cast<float>(std::sin(0.61 * static_cast<double>(i)) + 0.2);
        }
        std::vector<float> out(in.size() / 2);
        for (std::size_t i = 0; i < out.size();) {
            // The length follows from the position: i runs 0, 1, 2, 4, 8, 9, 11, 15, so a single
            // pair at 0 is followed by blocks of 1, 2 and 4 pairs, over and over.
            const std::size_t len = std::min<std::size_t>(i % 7, out.size() - i);
            if (len == 0) {
                out[i] = down.process_sample(in[2 * i], in[2 * i + 1]);
                ++i;
            } else {
                down.process_block(out.data() + i, in.data() + 2 * i, static_cast<int>(len));
                i += len;
            }
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], reference(in[2 * i], in[2 * i + 1])) << n << " coefficients, " << i;
        }
    };
    dsp::Downsampler2x<3> short_filter;
    check(short_filter, design(0.2));
    dsp::Downsampler2x<8> long_filter;
    check(long_filter, design(0.01));
}

TEST(Resampler, CheckStateFlagsSubnormalOutputStates) {
    dsp::Downsampler2x<3> down;
    down.set_coefs(design(0.2));
    EXPECT_TRUE(down.check_state());
    // 64 times the smallest subnormal is 2^-143, still well below the smallest normal float,
    // 2^-126.
    const float tiny = std::numeric_limits<float>::denorm_min() * 64.0f;
    down.process_sample(tiny, tiny);
    EXPECT_FALSE(down.check_state());
    // Without clearing, the tiny values would still be in the filter's state when the normal input
    // arrives.
    down.clear_buffers();
    down.process_sample(0.5f, 0.5f);
    EXPECT_TRUE(down.check_state());
}

TEST(FastPow2, ExactAtIntegersAndTheListedPoints) {
    // Pins the approximation, not the true power: 0.10546875 is 2^-4 times 1.6875, while 2^-3.25
    // is about 0.10511.
    EXPECT_EQ(dsp::fast_exp2(-3.25f), 0.10546875f);
    EXPECT_EQ(dsp::fast_exp2(3.0f), 8.0f);
    // These are the exponents of all normal floats.
    for (int e = -126; e <= 127; ++e) {
        ASSERT_EQ(dsp::fast_exp2(static_cast<float>(e)), std::ldexp(1.0f, e)) << e;
    }
    // The fit's 32-bit constants leave one rounding step at powers of two.
    for (int e = -125; e <= 127; ++e) {
        ASSERT_NEAR(dsp::fast_log2(std::ldexp(1.0f, e)), static_cast<float>(e), 1e-6f) << e;
    }
    EXPECT_NEAR(dsp::fast_log2(0.75f), -0.4167f, 1e-4f);
}

TEST(FastPow2, StaysWithinItsErrorBetweenIntegers) {
    double worst_exp = 0.0;
    for (float x = -20.0f; x < 20.0f; x += 0.001f) {
        // The exact value is taken from the same float x, so rounding that builds up in the loop's
        // step does not count as error.
        const double exact = std::exp2(double{x});
        worst_exp = std::max(worst_exp, std::abs(dsp::fast_exp2(x) - exact) / exact);
    }
    // The quadratic's largest relative error, near 0.73 above an integer, is 0.34 %.
    EXPECT_LT(worst_exp, 0.0035);

    double worst_log = 0.0;
    // Multiplying the step covers each octave equally densely. The error is absolute because the
    // logarithm passes through zero at 1, where a relative error would blow up.
    for (double x = 1e-6; x < 1e6; x *= 1.0007) {
        const auto xf = static_cast<float>(x);
        worst_log = std::max(worst_log, std::abs(dsp::fast_log2(xf) - std::log2(double{xf})));
    }
    EXPECT_LT(worst_log, 0.01);
}

TEST(LimiterRms1p, LeavesQuietSignalsAloneAndHoldsLoudOnesAtItsLevel) {
    constexpr float rate = 44100.0f;
    dsp::LimiterRms1p limiter;
    limiter.set_sample_freq(rate);
    limiter.set_level(0.75f);
    limiter.set_threshold(0.5625f);
    for (int i = 0; i < 44100; ++i) {
        const auto x = static_cast<float>(0.5 * std::sin(2.0 * pi * 440.0 * i / rate));
        // Exact equality: below the threshold the limiter must return the sample itself, not one
        // scaled by a gain close to 1.
        ASSERT_EQ(limiter.process_sample(x), x) << i;
    }

    limiter.clear();
    std::vector<float> out;
    constexpr int half_period = 50;
    for (int i = 0; i < 88200; ++i) {
        // A square wave between 1 and -1 has an RMS of 1, above the level of 0.75. Only the second
        // of the two seconds is measured, after the limiter has settled.
        const float x = ((i / half_period) % 2 == 0) ? 1.0f : -1.0f;
        out.push_back(limiter.process_sample(x));
    }
    EXPECT_NEAR(rms(out.data() + 44100, 44100), 0.75, 0.01);
}

// The block form computes its gains in pairs; blocks of every length around its pair and batch
// sizes, on a signal that swells across the threshold and back, must give the same bits as the
// sample form, with and without a DC remover run before it.
TEST(LimiterRms1p, BlockProcessingEqualsSampleProcessing) {
    auto make = [] {
        dsp::LimiterRms1p limiter;
        limiter.set_sample_freq(44100.0f);
        limiter.set_level(0.75f);
        limiter.set_threshold(0.5625f);
        return limiter;
    };
    std::vector<float> in(6000);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The envelope peaks at 1.5 at samples 1500 and 4500 and returns to zero at 3000, so the
        // gain has to move both ways. The added 0.1 gives the DC remover something to remove.
        const double swell = 1.5 * std::sin(pi * static_cast<double>(i) / 3000.0);
        in[i] = static_cast<float>(swell * std::sin(0.05 * static_cast<double>(i)) + 0.1);
    }
    for (const bool with_dc : {false, true}) {
        dsp::LimiterRms1p by_sample = make();
        dsp::LimiterRms1p by_block = make();
        dsp::DcKiller1 dc_by_sample;
        dsp::DcKiller1 dc_by_block;
        // The block form works in place, so it gets a copy and the input stays intact for the
        // sample form.
        std::vector<float> out = in;
        std::size_t done = 0;
        // Lengths run from 0 to 34 and start again, so empty blocks are covered and must leave the
        // state alone. The last block is cut to what remains.
        for (int len = 0; done < out.size(); len = (len + 1) % 35) {
            const int n = static_cast<int>(std::min<std::size_t>(len, out.size() - done));
            if (with_dc) {
                by_block.process_block(out.data() + done, n,
                                       [&](float y) { return dc_by_block.process_sample(y); });
            } else {
                by_block.process_block(out.data() + done, n);
            }
            done += static_cast<std::size_t>(n);
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            const float x = with_dc ? dc_by_sample.process_sample(in[i]) : in[i];
            // Comparing bits is stricter than comparing floats: it also tells 0 from -0.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]),
                      std::bit_cast<std::uint32_t>(by_sample.process_sample(x)))
                << "sample " << i << (with_dc ? " after the DC remover" : "");
        }
    }
}

TEST(LinearRamp, JumpsWithoutTimeAndArrivesExactlyAfterItsTime) {
    dsp::LinearRamp ramp;
    ramp.set_sample_freq(44100.0f);
    ramp.set_time(0.0f);
    ramp.set_target(3.0f);
    EXPECT_EQ(ramp.get_current(), 3.0);
    EXPECT_FALSE(ramp.is_gliding());

    const float targets[] = {10.0f, 5.3f, 14.25f, 7.77f};
    for (const float target : targets) {
        ramp.set_time(0.1f);
        ramp.set_target(target);
        int samples = 0;
        // The cap ends the loop, and fails the count below, if a ramp does not arrive.
        while (ramp.is_gliding() && samples < 5000) {
            ramp.advance(1);
            ++samples;
        }
        // 0.1 s at 44100 Hz is 4410 samples, but 0.1f is slightly more than 0.1, so rounding up
        // may add one.
        EXPECT_TRUE(samples == 4410 || samples == 4411) << samples;
        // The ramp must land on the target itself, without the residue that summed steps leave.
        EXPECT_EQ(ramp.get_current(), double{target});
        EXPECT_EQ(ramp.get_value(), target);
    }
}

TEST(LinearRamp, KeepsItsDurationInSecondsWhenTheRateChanges) {
    dsp::LinearRamp ramp;
    ramp.set_sample_freq(44100.0f);
    ramp.set_value(0.0f);
    ramp.set_time(0.1f);
    ramp.set_target(1.0f);
    ramp.advance(2205); // half way
    ramp.set_sample_freq(88200.0f);
    // Half of the 0.1 s is left, which is 4410 samples at the doubled rate. After 4405 the ramp
    // still moves; the next 10 overshoot the end and must stop at the target.
    ramp.advance(4405);
    EXPECT_TRUE(ramp.is_gliding());
    ramp.advance(10);
    EXPECT_FALSE(ramp.is_gliding());
    EXPECT_EQ(ramp.get_current(), 1.0);
}

TEST(DcKiller1, RemovesDcWithAFiveHertzCorner) {
    constexpr float rate = 44100.0f;
    dsp::DcKiller1 killer;
    killer.set_sample_freq(rate);
    std::vector<float> out(44100);
    for (float& y : out) {
        y = killer.process_sample(1.0f);
    }
    EXPECT_NEAR(out[0], 1.0f, 1e-3f);
    // A first-order high-pass at fc answers a step with exp(−2π·fc·t).
    for (const double t : {0.01, 0.05, 0.1, 0.2}) {
        const double expected = std::exp(-2.0 * pi * dsp::DcKiller1::cutoff_hz * t);
        // The relative part of the tolerance covers the early points, the absolute part the late
        // ones: with a 5 Hz corner the step has fallen to about 0.0019 at 0.2 s.
        EXPECT_NEAR(out[static_cast<std::size_t>(t * rate)], expected, 0.01 * expected + 1e-4) << t;
    }
    EXPECT_LT(std::abs(out.back()), 1e-9f);

    killer.clear();
    // After a second of constant input the output is near zero, so a fresh step passes at full
    // height only if clear forgot that input.
    EXPECT_NEAR(killer.process_sample(1.0f), 1.0f, 1e-3f);
}

} // namespace
