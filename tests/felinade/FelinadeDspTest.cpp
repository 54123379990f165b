/*
 * Renders synthetic audio through the whole effect, offline and repeatably, and checks both the
 * samples that come out and the values the effect reports. The fixture installs a hand-driven
 * clock before a test creates its effects, because the daily silence would otherwise tie the
 * results to the time of the run. A typical test builds one or more new effects, sets parameters,
 * renders noise bursts or silence, then compares levels or exact bits. Comparisons between two
 * effects rest on equal settings giving equal audio. The clock moves only when a test moves it,
 * however much audio is rendered.
 */
#include "felinade/FelinadeDsp.h"
#include "felinade/SilenceWindow.h"
#include "felinade/params/ParamTempo.h"
#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/programs/ProgramSlot.h"
#include "sys/ManualClock.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/offline/OfflineEffect.h"
#include "tests/support/offline/OfflineHostDsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using felinade::FelinadeDsp;
using felinade::OfflineEffect;

// Also used to count frames: rate * 4 is four seconds of audio, rate / 10 a tenth of a second.
constexpr int rate = 44100;

// Ten in the morning on the 2nd: outside the silence window, cat bank A.
sys::LocalTime morning() {
    return sys::LocalTime{10, 0, 0, 2};
}

// Two channels of equal length. Both vectors are sized from the same count, so size() can read the
// left one alone. A non-zero value prefills the samples, so that a test can tell outputs left
// alone or added to from replaced ones.
struct Stereo {
    explicit Stereo(int frames, float value = 0.0f)
        : left(static_cast<std::size_t>(frames), value),
          right(static_cast<std::size_t>(frames), value) {}
    std::vector<float> left;
    std::vector<float> right;
    int size() const { return static_cast<int>(left.size()); }
};

// A decaying noise burst as input: enough to excite the Beret without cats.
Stereo make_input(int frames) {
    Stereo input(frames);
    std::uint32_t state = 12345;
    for (int i = 0; i < frames; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the states are the same on every run. The
        // shift keeps the top 24 bits, which a float holds exactly, and the division maps them to
        // [0, 1) before 0.5 centres them on zero.
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        // The burst restarts every 22050 frames, half a second at 44.1 kHz, having fallen to
        // exp(-7.35), about 0.0006, by then. Long inputs therefore keep exciting the effect up to
        // their end.
        const float envelope = std::exp(-static_cast<float>(i % 22050) / 3000.0f);
        input.left[static_cast<std::size_t>(i)] = noise * envelope;
        // Inverted and halved, so that the channels differ and yet do not cancel when summed: left
        // plus right leaves half of the left.
        input.right[static_cast<std::size_t>(i)] = -0.5f * noise * envelope;
    }
    return input;
}

class FelinadeDspTest : public ::testing::Test {
protected:
    FelinadeDspTest() : _guard(_clock) {
        _clock.set_local_time(morning());
        _clock.set_time_ms(1000000);
    }

    // Renders input through effect in blocks of block_size frames.
    static Stereo render(OfflineEffect& effect, const Stereo& input, int block_size) {
        Stereo output(input.size());
        effect.render(input.left.data(), input.right.data(), output.left.data(),
                      output.right.data(), input.size(), block_size);
        return output;
    }

    static void set_cats(OfflineEffect& effect, float level, float density, float share) {
        effect.set_param(FelinadeDsp::index_gauloises, level);
        effect.set_param(FelinadeDsp::index_oignons, density);
        effect.set_param(FelinadeDsp::index_bof, share);
    }

    // Root mean square of count samples from first on. The sum stops at the end of v while the
    // division still uses count, so a range that runs past the end treats the absent samples as
    // zeros. count must not be zero.
    static double rms(const std::vector<float>& v, std::size_t first, std::size_t count) {
        double sum = 0.0;
        for (std::size_t i = first; i < first + count && i < v.size(); ++i) {
            sum += double{v[i]} * v[i];
        }
        return std::sqrt(sum / static_cast<double>(count));
    }

    // Declared before _guard because members are built in declaration order and the guard is
    // handed the clock. Destruction runs the other way, so the clock outlives its guard.
    sys::ManualClock _clock;
    sys::ScopedClock _guard;
};

TEST_F(FelinadeDspTest, AnswersTheContractQueries) {
    OfflineEffect effect(rate);
    FelinadeDsp& dsp = effect.use_dsp();
    EXPECT_EQ(dsp.get_nbr_param(), 6);
    EXPECT_EQ(dsp.get_info_string("plugin_name"), "Felinade");
    EXPECT_EQ(dsp.get_info_string("manufacturer"), "Quarnix");
    EXPECT_EQ(dsp.get_info_string("plugin_category"), "effect");
    EXPECT_EQ(dsp.get_info_string("Plugin_name"), "");
    EXPECT_DOUBLE_EQ(dsp.get_info_double("plugin_version"), 1.12);
    EXPECT_DOUBLE_EQ(dsp.get_info_double("can_mono"), 1.0);
    EXPECT_DOUBLE_EQ(dsp.get_info_double("hide_parameters"), 0.0);
    EXPECT_EQ(dsp.use_in_group(0).get_name(), "Input");
    EXPECT_EQ(dsp.use_out_group(0).get_pin_name(1), "Right output");
    EXPECT_EQ(dsp.get_int_query_1(), 44000);
    EXPECT_EQ(dsp.get_int_query_2(), 500000);
    // use_bkg_job() returns a raw pointer that the caller owns, hence the unique_ptr.
    const std::unique_ptr<plugkit::BkgInterface> job(dsp.use_bkg_job());
    EXPECT_NE(job, nullptr) << "the silence window's refresh";
    EXPECT_EQ(dsp.use_chunk_serializer(), nullptr);
}

TEST_F(FelinadeDspTest, LongBlocksEqualTheirSubBlocks) {
    const Stereo input = make_input(600 * 8);
    OfflineEffect whole(rate);
    OfflineEffect pieces(rate);
    for (OfflineEffect* e : {&whole, &pieces}) {
        set_cats(*e, 1.0f, 1.0f, 0.5f);
        e->set_param(FelinadeDsp::index_vin_rouge, 0.7f);
    }
    const Stereo a = render(whole, input, 600);
    // 600 is processed as 256, 256 and 88: the same cuts made by the host give the same audio.
    Stereo b(input.size());
    // The inner loop moves offset through one stretch, 0, 256, 512, 600, and the subtraction after
    // it takes the 600 back so that the outer loop's step is not counted twice. The input is 8 ×
    // 600 frames, so the last stretch ends exactly at its end.
    for (int offset = 0; offset < input.size(); offset += 600) {
        for (int cut : {256, 256, 88}) {
            // The total and the block size are both cut, which makes each call a single host
            // block.
            pieces.render(input.left.data() + offset, input.right.data() + offset,
                          b.left.data() + offset, b.right.data() + offset, cut, cut);
            offset += cut;
        }
        offset -= 600;
    }
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

// Neither effect may draw on anything that differs between instances, such as a shared random
// state. ProcessAddingAddsToTheOutputs relies on this when it compares two effects.
TEST_F(FelinadeDspTest, TwoEffectsCreatedAlikeAreBitIdentical) {
    const Stereo input = make_input(rate * 4);
    OfflineEffect first(rate);
    OfflineEffect second(rate);
    for (OfflineEffect* e : {&first, &second}) {
        set_cats(*e, 0.8f, 0.9f, 0.3f);
        e->set_param(FelinadeDsp::index_nuke, 1.0f);
        e->set_param(FelinadeDsp::index_vin_rouge, 0.6f);
    }
    const Stereo a = render(first, input, 512);
    const Stereo b = render(second, input, 512);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // Two silent outputs would be equal too, so the level check is what gives the comparison its
    // meaning.
    EXPECT_GT(rms(a.left, 0, a.left.size()), 1e-4) << "the effect makes sound";
}

TEST_F(FelinadeDspTest, UnconnectedPinsAreNeitherReadNorWritten) {
    OfflineEffect effect(rate);
    // The host reports the right pins as unconnected while valid right buffers are still passed,
    // so a stray access spoils a value and not the memory. A NaN taken into a sum would spread to
    // the left output, and a write would replace the 123.
    effect.use_host().set_right_connected(false, false);
    set_cats(effect, 1.0f, 1.0f, 0.0f);
    const int frames = rate * 2;
    Stereo input = make_input(frames);
    std::fill(input.right.begin(), input.right.end(), std::numeric_limits<float>::quiet_NaN());
    Stereo output(frames, 123.0f);
    effect.render(input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                  frames, 512);
    EXPECT_TRUE(std::all_of(output.right.begin(), output.right.end(), [](float v) {
        return v == 123.0f;
    })) << "the right output is left alone";
    EXPECT_TRUE(std::all_of(output.left.begin(), output.left.end(), [](float v) {
        return std::isfinite(v);
    })) << "the right input (NaN) is never read";
    EXPECT_GT(rms(output.left, 0, output.left.size()), 1e-4);
}

TEST_F(FelinadeDspTest, CatLevelAndSendShare) {
    const Stereo silence(rate * 3);
    // A new effect for each call starts the cats from the same state, so two renders differ by
    // level or share alone. The input is silent, so whatever sounds comes from the cats.
    auto cats = [&](float level, float share) {
        OfflineEffect effect(rate);
        set_cats(effect, level, 1.0f, share);
        return render(effect, silence, 256);
    };
    const Stereo full = cats(1.0f, 0.0f);
    // The expected ratio fits the curve (2^(6 · level) − 1) / 63, which gives 0 at level 0, 7 / 63
    // or about 0.111 at 0.5, and 1 at full level.
    const Stereo half = cats(0.5f, 0.0f);
    const Stereo none = cats(0.0f, 0.0f);
    const double full_rms = rms(full.left, 0, full.left.size());
    // Asserted because it divides the ratio below, which would say nothing if this were close to
    // zero.
    ASSERT_GT(full_rms, 1e-3);
    // Same cats at the same times: only the level differs, (2^3 - 1) / 63 at 0.5.
    EXPECT_NEAR(rms(half.left, 0, half.left.size()) / full_rms, 7.0 / 63.0, 1e-3);
    EXPECT_LT(rms(none.left, 0, none.left.size()), 1e-6);
    // All cats into the Beret: the output is the Beret's alone, the same on both channels.
    const Stereo sent = cats(1.0f, 1.0f);
    EXPECT_EQ(sent.left, sent.right);
    EXPECT_NE(full.left, full.right) << "direct cats are panned";
}

TEST_F(FelinadeDspTest, HostTempoIsFoldedAndBadTemposIgnored) {
    struct Case {
        double in;
        double out;
    };
    // Folding doubles or halves until the tempo lies in [60, 240): 500 goes to 250 and then 125,
    // 7.5 to 15, 30 and 60. The lower end stays as it is and the upper end folds, as 60 and 240
    // show.
    for (const Case& c : {Case{30.0, 60.0}, Case{500.0, 125.0}, Case{239.9, 239.9},
                          Case{240.0, 120.0}, Case{60.0, 60.0}, Case{7.5, 60.0}}) {
        EXPECT_DOUBLE_EQ(FelinadeDsp::fold_tempo(c.in), c.out) << c.in;
    }
    OfflineEffect effect(rate);
    effect.use_host().set_tempo(100.0);
    FelinadeDsp& dsp = effect.use_dsp();
    dsp.reset();
    dsp.set_host_tempo(500.0f);
    EXPECT_DOUBLE_EQ(dsp.use_param(FelinadeDsp::index_tempo)->get_nat(), 125.0);
    // No doubling lifts zero to 60 and no halving brings infinity below 240, so such tempos cannot
    // be folded. The parameter keeps the last good value, 125.
    for (float bad : {0.0f, -90.0f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        dsp.set_host_tempo(bad);
        EXPECT_DOUBLE_EQ(dsp.use_param(FelinadeDsp::index_tempo)->get_nat(), 125.0) << bad;
    }
}

TEST_F(FelinadeDspTest, NonFiniteInputDoesNotSilenceTheBeret) {
    // Beret alone (no cats), fed a burst with NaN and infinity in the middle: the effect goes
    // on echoing afterwards instead of holding the NaN in its loop.
    OfflineEffect effect(rate);
    effect.set_param(FelinadeDsp::index_vin_rouge, 0.8f);
    Stereo input = make_input(rate * 4);
    // A hundred bad frames early in the first burst, NaN on the left and infinity on the right.
    // All later input is finite, so bad output after them could only come from state the effect
    // kept.
    for (int i = 1000; i < 1100; ++i) {
        input.left[static_cast<std::size_t>(i)] = std::numeric_limits<float>::quiet_NaN();
        input.right[static_cast<std::size_t>(i)] = std::numeric_limits<float>::infinity();
    }
    const Stereo output = render(effect, input, 512);
    EXPECT_TRUE(std::all_of(output.left.begin(), output.left.end(),
                            [](float v) { return std::isfinite(v); }));
    // Measures the fourth second, whose input still holds bursts. A NaN in the output would make
    // the RMS NaN, and comparisons with NaN are false, so this fails for a poisoned loop as well
    // as for a muted one.
    EXPECT_GT(rms(output.left, rate * 3, rate), 1e-4) << "still sounding after the bad samples";
}

TEST_F(FelinadeDspTest, HostileSampleRatesAreIgnored) {
    OfflineEffect effect(rate);
    set_cats(effect, 1.0f, 1.0f, 0.5f);
    FelinadeDsp& dsp = effect.use_dsp();
    // Covers zero, negative, finite but far out on either side, and non-finite rates. reset()
    // follows each one, so a bad rate also has to survive the effect's restart.
    for (float bad : {0.0f, -44100.0f, 999.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        dsp.set_sample_freq(bad);
        dsp.reset();
    }
    const Stereo output = render(effect, make_input(rate), 512);
    EXPECT_TRUE(std::all_of(output.left.begin(), output.left.end(),
                            [](float v) { return std::isfinite(v); }));
}

TEST_F(FelinadeDspTest, SilentFromNoonForTwoHours) {
    // Set before the effect exists: the window takes its noon from the wall clock while the effect
    // is being set up, and from then on counts milliseconds.
    _clock.set_local_time(sys::LocalTime{12, 59, 0, 2});
    OfflineEffect effect(rate);
    set_cats(effect, 1.0f, 1.0f, 0.3f);
    effect.set_param(FelinadeDsp::index_vin_rouge, 0.8f);
    const Stereo input = make_input(rate * 2);
    // Takes the louder channel, so zero means that both are silent. Each call renders two seconds
    // of audio at one frozen instant of the clock.
    const auto level = [&] {
        const Stereo out = render(effect, input, 512);
        return std::max(rms(out.left, 0, out.left.size()), rms(out.right, 0, out.right.size()));
    };
    // Compared with exactly zero: inside the window the output is muted outright, with no
    // remainder of the Beret or the cats.
    EXPECT_EQ(level(), 0.0);
    _clock.advance_ms(60 * 60 * 1000); // 13:59
    EXPECT_EQ(level(), 0.0);
    _clock.advance_ms(61 * 1000); // 14:00:01
    EXPECT_GT(level(), 1e-4);
}

// The silence window counts from the millisecond counter's value at noon with unsigned
// differences: the wrap of the 32-bit counter every 49.7 days moves nothing.
TEST_F(FelinadeDspTest, SilenceSurvivesTheWrapOfTheMillisecondCounter) {
    _clock.set_time_ms(0xFFFFFFFFu - 999u); // one second before the wrap
    _clock.set_local_time(sys::LocalTime{13, 59, 58, 2});
    OfflineEffect effect(rate);
    set_cats(effect, 1.0f, 1.0f, 0.3f);
    effect.set_param(FelinadeDsp::index_vin_rouge, 0.8f);
    const Stereo input = make_input(rate / 10);
    const auto level = [&] {
        const Stereo out = render(effect, input, 512);
        return std::max(rms(out.left, 0, out.left.size()), rms(out.right, 0, out.right.size()));
    };
    EXPECT_EQ(level(), 0.0);
    // The counter goes from 4294966296 to 500. Noon was 7198000 ms before the start, at
    // 4287768296, and 500 − 4287768296 modulo 2^32 is 7199500, still below the 7200000 of two
    // hours. The next step gives 7200500, past the end.
    _clock.advance_ms(1500); // 13:59:59.5, past the wrap
    EXPECT_EQ(level(), 0.0);
    _clock.advance_ms(1000); // 14:00:00.5
    EXPECT_GT(level(), 1e-6);
}

// A change of the local time that the counter does not see (a daylight-saving change, a
// clock correction) reaches the window through its background job, about once a minute.
TEST_F(FelinadeDspTest, SilenceFollowsTheWallClockThroughItsBackgroundJob) {
    _clock.set_local_time(sys::LocalTime{11, 0, 0, 2});
    OfflineEffect effect(rate);
    set_cats(effect, 1.0f, 1.0f, 0.3f);
    effect.set_param(FelinadeDsp::index_vin_rouge, 0.8f);
    const std::unique_ptr<plugkit::BkgInterface> job(effect.use_dsp().use_bkg_job());
    const Stereo input = make_input(rate / 10);
    const auto level = [&] {
        const Stereo out = render(effect, input, 512);
        return std::max(rms(out.left, 0, out.left.size()), rms(out.right, 0, out.right.size()));
    };
    _clock.advance_ms(30 * 60 * 1000);
    _clock.set_local_time(sys::LocalTime{12, 30, 0, 2}); // clocks went forward an hour
    // The window still holds the noon found at 11:00, then 23 hours back. By the counter it is now
    // 23.5 hours back, well outside the two hours, whatever the wall clock says.
    EXPECT_GT(level(), 1e-6) << "the counter alone says 11:30";
    // The refresh finds noon again from 12:30, only 30 minutes back, which puts the present inside
    // the silence.
    job->run();
    EXPECT_EQ(level(), 0.0) << "refreshed: 12:30";
    _clock.advance_ms(20 * 1000);
    _clock.set_local_time(sys::LocalTime{11, 30, 20, 2}); // and back
    // Only 20 seconds after the last refresh, so the job leaves the noon as it is and the silence
    // holds, although the wall clock has left it.
    job->run();
    EXPECT_EQ(level(), 0.0) << "less than a minute since the last refresh";
    // Makes exactly 60 seconds since the refresh, which is enough for the next one.
    _clock.advance_ms(40 * 1000);
    _clock.set_local_time(sys::LocalTime{11, 31, 0, 2});
    job->run();
    EXPECT_GT(level(), 1e-6);
}

TEST(SilenceWindow, NoonIsFoundBackwardsFromAnyTimeOfDay) {
    using felinade::SilenceWindow;
    // noon is the counter's value at the latest noon, today's or yesterday's: 13:00:01 lies 3601
    // seconds after it, 11:59:59 lies 86399 seconds after. With the counter at 5 at midnight,
    // subtracting 43200000 wraps below zero, and the difference stays right modulo 2^32.
    const struct {
        std::uint32_t now;
        int hour, minute, second;
        std::uint32_t noon;
    } cases[] = {
        {1000000u, 12, 0, 0, 1000000u},
        {1000000u, 13, 0, 1, 1000000u - 3601000u},
        {1000000u, 11, 59, 59, 1000000u - 86399000u},
        {5u, 0, 0, 0, 5u - 43200000u},
        {0xFFFFFFFFu, 23, 59, 59, 0xFFFFFFFFu - 43199000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SilenceWindow::find_noon_ms(c.now, c.hour, c.minute, c.second), c.noon)
            << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST_F(FelinadeDspTest, RestoreAndProgramValues) {
    OfflineEffect effect(rate);
    FelinadeDsp& dsp = effect.use_dsp();
    set_cats(effect, 0.4f, 0.6f, 0.2f);
    dsp.restore();
    EXPECT_DOUBLE_EQ(dsp.use_param(FelinadeDsp::index_tempo)->get_nat(), 120.0);
    // Starts at 1 because the tempo holds index 0 and goes back to 120, not to zero.
    for (int i = 1; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(dsp.use_param(i)->get_nat(), 0.0) << i;
    }
    plugkit::ProgramSlot program;
    // Three values for six parameters: a short program is accepted, its values go to the first
    // three parameters in index order, and those beyond it read zero. Reading back gives all six.
    program.use_values() = {0.0f, 0.25f, 0.5f};
    dsp.set_param_values(program);
    EXPECT_FLOAT_EQ(dsp.use_param(FelinadeDsp::index_tempo)->norm, 0.0f);
    EXPECT_FLOAT_EQ(dsp.use_param(FelinadeDsp::index_bof)->norm, 0.25f);
    EXPECT_FLOAT_EQ(dsp.use_param(FelinadeDsp::index_gauloises)->norm, 0.5f);
    EXPECT_FLOAT_EQ(dsp.use_param(FelinadeDsp::index_vin_rouge)->norm, 0.0f);
    plugkit::ProgramSlot read_back;
    dsp.get_param_values(read_back);
    EXPECT_EQ(read_back.use_values(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(FelinadeDspTest, ProcessAddingAddsToTheOutputs) {
    const Stereo input = make_input(4096);
    OfflineEffect replacing(rate);
    OfflineEffect adding(rate);
    for (OfflineEffect* e : {&replacing, &adding}) {
        set_cats(*e, 1.0f, 1.0f, 0.5f);
    }
    const Stereo reference = render(replacing, input, 4096);
    Stereo output(4096, 0.25f);
    float* outputs[2] = {output.left.data(), output.right.data()};
    const float* inputs[2] = {input.left.data(), input.right.data()};
    // A single call of 4096 frames, as for the reference, onto outputs prefilled with 0.25. The
    // comparison below allows a few units in the last place, since the effect may round the
    // addition at another point.
    adding.use_dsp().process_adding(outputs, inputs, 4096, false);
    for (std::size_t i = 0; i < output.left.size(); ++i) {
        ASSERT_FLOAT_EQ(output.left[i], reference.left[i] + 0.25f) << i;
    }
}

TEST_F(FelinadeDspTest, ZeroFramesAndNullBuffersAreHarmless) {
    OfflineEffect effect(rate);
    FelinadeDsp& dsp = effect.use_dsp();
    float sentinel = 7.0f;
    // All four channel pointers lead to one float, so a write during the zero-frame call would
    // show in the sentinel.
    float* outputs[2] = {&sentinel, &sentinel};
    const float* inputs[2] = {&sentinel, &sentinel};
    dsp.process_replacing(outputs, inputs, 0, false);
    EXPECT_EQ(sentinel, 7.0f);
    dsp.process_replacing(nullptr, inputs, 64, false);
    float out[2][64];
    float* good[2] = {out[0], out[1]};
    dsp.process_replacing(good, nullptr, 64, false);
    EXPECT_TRUE(std::isfinite(out[0][63]));
}

TEST_F(FelinadeDspTest, ProcessingAllocatesNothing) {
    OfflineEffect effect(rate);
    set_cats(effect, 1.0f, 1.0f, 0.5f);
    const Stereo input = make_input(rate * 4);
    Stereo output(input.size());
    // Created once the effect, input and output exist, so that their allocations stay out of the
    // count. Blocks of 333 frames exceed 256 and so take the sub-block path too.
    const test_support::AllocationCounter counter;
    effect.render(input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                  input.size(), 333);
    EXPECT_EQ(counter.get_count(), 0u);
}

TEST_F(FelinadeDspTest, TenMinutesOfSweptParametersStayFiniteAndBounded) {
    OfflineEffect with_cats(rate);
    OfflineEffect beret_only(rate);
    const int block = 512;
    const int seconds = 600;
    Stereo input = make_input(rate);
    Stereo output(rate);
    double worst_rms = 0.0;
    for (int s = 0; s < seconds; ++s) {
        // Climbs from 0 to 1 over a minute and jumps back: second 59 gives 1, second 60 gives 0
        // again. Parameters set to 1 − sweep move against the others.
        const float sweep = static_cast<float>(s % 60) / 59.0f;
        with_cats.set_param(FelinadeDsp::index_vin_rouge, sweep);
        with_cats.set_param(FelinadeDsp::index_nuke, (s / 30) % 2 == 0 ? 0.0f : 1.0f);
        set_cats(with_cats, 1.0f, 1.0f - sweep, sweep);
        with_cats.set_param(FelinadeDsp::index_tempo, 1.0f - sweep);
        beret_only.set_param(FelinadeDsp::index_vin_rouge, 1.0f - sweep);
        beret_only.set_param(FelinadeDsp::index_nuke, (s / 20) % 2 == 0 ? 1.0f : 0.0f);
        // beret_only has to come last: both effects render into the same output, and the level
        // check after this loop reads what the last one left there.
        for (OfflineEffect* e : {&with_cats, &beret_only}) {
            e->render(input.left.data(), input.right.data(), output.left.data(),
                      output.right.data(), rate, block);
            for (float v : output.left) {
                ASSERT_TRUE(std::isfinite(v)) << "second " << s;
            }
        }
        // Short-term level of the Beret alone (no cats): near or below its limiter's 0.75.
        for (std::size_t first = 0; first + 4410 <= output.left.size(); first += 4410) {
            // Windows of 4410 frames, ten to a second, catch a short swell that the average over a
            // whole second would hide.
            worst_rms = std::max(worst_rms, rms(output.left, first, 4410));
        }
    }
    EXPECT_LT(worst_rms, 0.9);
}

} // namespace
