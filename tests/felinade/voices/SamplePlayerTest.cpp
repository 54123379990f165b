/*
 * Plays small synthetic recordings through the sample player and compares the rendered frames with
 * values worked out by hand. The fixture loads the recordings into the bank in order, so a
 * recording's place in the vector is the index that start takes. A test then starts voices and
 * renders blocks, and reads the two sides and the count of active voices. The cases cover
 * interpolation, panning, block sizes, running out of voices, refused starts and extreme rates.
 * Unless a test sets another output rate, the expected values rest on 44100.
 */
#include "felinade/voices/SamplePlayer.h"

#include "tests/felinade/voices/WavBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using felinade::SamplePlayer;
using felinade::SampleVoice;
using felinade_test::WavBlock;

// Dividing by 2^15 maps 16-bit samples to the range from -1 up to just below 1.
constexpr float full_scale = 32768.0f;

// A player holding the given recordings, each loaded from its own exact-size block.
class PlayerFixture {
public:
    // The blocks move in before any view is taken, and they are declared before the player, so the
    // viewed bytes outlive it.
    explicit PlayerFixture(std::vector<WavBlock> recordings) : _blocks(std::move(recordings)) {
        _player.set_bank_size(static_cast<std::int32_t>(_blocks.size()));
        for (std::size_t i = 0; i < _blocks.size(); ++i) {
            EXPECT_EQ(_player.load(static_cast<std::int32_t>(i), _blocks[i].view()), 0);
        }
    }
    SamplePlayer& player() { return _player; }
    // Renders n frames into fresh buffers.
    void render(std::int32_t n) {
        // Zeroing first means that frames the player leaves alone, such as those after a voice has
        // ended, read as silence.
        left.assign(n, 0.0f);
        right.assign(n, 0.0f);
        _player.process(left.data(), right.data(), n);
    }
    std::vector<float> left;
    std::vector<float> right;

private:
    std::vector<WavBlock> _blocks;
    SamplePlayer _player;
};

// A block owns its bytes through a unique_ptr and cannot be copied, which rules out a braced
// vector initializer; hence the push_back.
std::vector<WavBlock> one(std::uint32_t rate, const std::vector<std::int16_t>& samples) {
    std::vector<WavBlock> v;
    v.push_back(WavBlock::recording(rate, samples));
    return v;
}

TEST(SamplePlayer, QuarterRateRecordingIsInterpolatedOverFourFrames) {
    const std::vector<std::int16_t> s{0, 8000, -8000, 4000};
    PlayerFixture f(one(11025, s));
    ASSERT_EQ(f.player().start(0, 1.0f, 1.0f, 1.0f), 0) << "pan 1: all right";
    f.render(20);
    // (F − 1) / 0.25 = 12 output frames, the last one between frames 2 and 3.
    for (int k = 0; k < 20; ++k) {
        const int i = k / 4;
        const float frac = (k % 4) / 4.0f;
        // At k = 5, i is 1 and frac 0.25, giving 8000 + 0.25 × -16000 = 4000 before scaling. The
        // test on k also keeps s[i + 1] inside the four samples.
        const float expected = k < 12 ? (s[i] + frac * (s[i + 1] - s[i])) / full_scale : 0.0f;
        EXPECT_FLOAT_EQ(f.right[k], expected) << k;
        EXPECT_EQ(f.left[k], 0.0f) << k;
    }
    EXPECT_EQ(f.player().get_nbr_active_voices(), 0);
}

// A ramp s[i] = i interpolates to the exact position, which shows every output frame of a
// long recording at an uneven ratio landing where 32.32 fixed-point stepping puts it.
TEST(SamplePlayer, LongRecordingsAtUnevenRatiosDoNotDrift) {
    std::vector<std::int16_t> ramp(32000);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::int16_t>(i);
    }
    PlayerFixture f(one(16168, ramp));
    const float ratio = 16168.0f / 44100.0f;
    const std::uint64_t inc = SampleVoice::to_increment(ratio);
    EXPECT_EQ(inc >> 32, 0u);
    // Multiplying by 2^32 only shifts the exponent, so the double is exact and the comparison can
    // be strict.
    EXPECT_EQ(inc, static_cast<std::uint64_t>(double{ratio} * 4294967296.0));
    ASSERT_EQ(f.player().start(0, 2.0f, 0.0f, 1.0f), 0) << "gain 2, centre: both sides at 1";
    // Here 31999 / 0.36662 is about 87280.8, so 87280 frames are expected to sound.
    const std::int32_t expected_frames =
        static_cast<std::int32_t>(std::floor((ramp.size() - 1) / (inc / 4294967296.0)));
    f.render(expected_frames + 10);
    for (std::int32_t k = 0; k < expected_frames + 10; k += 997) {
        // The product is formed in 64-bit integers and stays well below 2^53, so the reference
        // position carries no accumulated rounding.
        const double pos = static_cast<double>(k * inc) / 4294967296.0;
        const float expected = k < expected_frames ? static_cast<float>(pos / full_scale) : 0.0f;
        EXPECT_NEAR(f.left[k], expected, 1e-7f) << k;
    }
    // The stride of 997 can step over the end, so the last sounding frame and the first silent one
    // are checked directly.
    EXPECT_NE(f.left[expected_frames - 1], 0.0f);
    EXPECT_EQ(f.left[expected_frames], 0.0f);
}

TEST(SamplePlayer, RecordingsTooShortToInterpolateEndAtOnce) {
    for (const auto& samples : {std::vector<std::int16_t>{}, std::vector<std::int16_t>{30000}}) {
        PlayerFixture f(one(44100, samples));
        // The start itself succeeds and takes a voice; only the next render finds nothing to
        // interpolate and frees it.
        ASSERT_EQ(f.player().start(0, 1.0f, 0.0f, 1.0f), 0);
        EXPECT_EQ(f.player().get_nbr_active_voices(), 1);
        f.render(64);
        EXPECT_EQ(f.player().get_nbr_active_voices(), 0) << samples.size() << " frames";
        for (int k = 0; k < 64; ++k) {
            ASSERT_EQ(f.left[k], 0.0f);
            ASSERT_EQ(f.right[k], 0.0f);
        }
    }
}

TEST(SamplePlayer, PanSplitsTheGainBetweenTheSides) {
    PlayerFixture f(one(44100, {16384, 16384, 16384}));
    for (const float g : {0.0f, 0.25f, 0.5f, 1.0f}) {
        // g is the right side's share: 0.25 becomes pan -0.5 and gives 0.375 left and 0.125 right
        // from a sample of 0.5.
        ASSERT_EQ(f.player().start(0, 1.0f, 2.0f * g - 1.0f, 1.0f), 0);
        f.render(1);
        EXPECT_FLOAT_EQ(f.left[0], 0.5f * (1.0f - g)) << g;
        EXPECT_FLOAT_EQ(f.right[0], 0.5f * g) << g;
        // One frame does not finish the recording, and a voice left running would mix into the
        // next case.
        f.player().stop_all();
    }
}

// Voices keep their place across blocks: rendering in uneven blocks gives the same frames.
TEST(SamplePlayer, BlockSizesDoNotChangeThePlayback) {
    // Irregular samples make a voice that resumes at a slightly wrong position show up in the
    // output.
    std::vector<std::int16_t> noise(5000);
    std::uint32_t x = 1;
    for (auto& s : noise) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>(x >> 16);
    }
    PlayerFixture whole(one(25033, noise));
    PlayerFixture pieces(one(25033, noise));
    whole.player().start(0, 1.0f, 0.3f, 1.7f);
    pieces.player().start(0, 1.0f, 0.3f, 1.7f);
    // The step is about 25033 / 44100 × 1.7 = 0.965, so 4000 frames use some 3860 of the 5000
    // samples and the voice sounds throughout.
    whole.render(4000);
    std::vector<float> joined;
    // The sizes add up to the same 4000 frames.
    for (const std::int32_t n : {1, 255, 256, 7, 1000, 2481}) {
        pieces.render(n);
        joined.insert(joined.end(), pieces.left.begin(), pieces.left.end());
    }
    EXPECT_EQ(joined, whole.left);
}

TEST(SamplePlayer, AllVoicesBusyDropsTheStartWithoutStealing) {
    std::vector<WavBlock> recs;
    // Constant samples interpolate to themselves, so the mix depends only on which voices are
    // playing.
    recs.push_back(WavBlock::recording(44100, std::vector<std::int16_t>(1000, 100)));
    recs.push_back(WavBlock::recording(44100, std::vector<std::int16_t>(11, 10000)));
    PlayerFixture f(std::move(recs));
    SamplePlayer& p = f.player();
    ASSERT_EQ(p.start(1, 1.0f, 0.0f, 1.0f), 0) << "a short one, ending after 10 frames";
    for (int i = 1; i < SamplePlayer::nbr_voices; ++i) {
        ASSERT_EQ(p.start(0, 1.0f, 0.0f, 1.0f), 0) << i;
    }
    EXPECT_EQ(p.get_nbr_active_voices(), SamplePlayer::nbr_voices);
    EXPECT_EQ(p.start(1, 1.0f, 0.0f, 1.0f), -1);
    f.render(5);
    // One short voice and 63 long ones sum to 16300, halved by the centre pan; a stolen voice
    // would change the sum.
    EXPECT_FLOAT_EQ(f.left[4], (10000 + 63 * 100) * 0.5f / full_scale) << "nothing was stolen";
    // This completes the short voice's 10 frames, while the long ones last 999.
    f.render(5);
    EXPECT_EQ(p.get_nbr_active_voices(), SamplePlayer::nbr_voices - 1);
    EXPECT_EQ(p.start(1, 1.0f, 0.0f, 1.0f), 0) << "the freed voice takes the next start";
    EXPECT_EQ(p.start(1, 1.0f, 0.0f, 1.0f), -1);
}

TEST(SamplePlayer, RefusesStartsOfMissingOrUnloadedRecordings) {
    SamplePlayer p;
    p.set_bank_size(2);
    EXPECT_EQ(p.load(0, sys::ResourceBytes{}), -1);
    WavBlock rec = WavBlock::recording(8000, {1, 2});
    EXPECT_EQ(p.load(2, rec.view()), -1);
    EXPECT_EQ(p.load(-1, rec.view()), -1);
    // Index 0 had its load refused, 1 was never loaded, and 2 and -1 lie outside the bank.
    for (const std::int32_t index : {0, 1, 2, -1}) {
        EXPECT_EQ(p.start(index, 1.0f, 0.0f, 1.0f), -1) << index;
    }
    EXPECT_EQ(p.get_nbr_active_voices(), 0);
}

// The output rate comes from the host: nonsense gets a usable rate, and the ratio arithmetic
// then neither divides by zero nor overflows the 32.32 step.
TEST(SamplePlayer, HostileRatesAndRatiosStayDefined) {
    PlayerFixture f(one(48000, std::vector<std::int16_t>(100, 1000)));
    SamplePlayer& p = f.player();
    struct Case {
        float rate;
        float expected;
    };
    for (const Case c :
         {Case{0.0f, SamplePlayer::min_sample_rate}, Case{-44100.0f, SamplePlayer::min_sample_rate},
          Case{INFINITY, SamplePlayer::max_sample_rate}, Case{NAN, SamplePlayer::max_sample_rate},
          Case{96000.0f, 96000.0f}}) {
        p.set_sample_rate(c.rate);
        EXPECT_EQ(p.get_sample_rate(), c.expected) << c.rate;
    }
    // The last rate set above was 96000, so the 48000 recording plays at 0.5 × multiplier. Each
    // start must be accepted; the rendered values are not compared.
    for (const float multiplier : {0.0f, -1.0f, NAN, INFINITY, 1e-30f, 1e30f}) {
        ASSERT_EQ(p.start(0, 1.0f, 0.0f, multiplier), 0) << multiplier;
        f.render(256);
        p.stop_all();
    }
    // The smallest step is 1, not 0, so a voice still advances. The largest keeps a whole part of
    // 2^32 - 1 with no fraction, and 2.5 becomes 2 in the upper half and 0x80000000 in the lower.
    EXPECT_EQ(SampleVoice::to_increment(0.0f), 1u);
    EXPECT_EQ(SampleVoice::to_increment(1e30f), 0xFFFFFFFF00000000u);
    EXPECT_EQ(SampleVoice::to_increment(2.5f), 0x280000000u);
}

} // namespace
