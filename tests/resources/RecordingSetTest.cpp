// Checks over the generated recordings, as they are embedded in the module, of what a
// listener would notice: lengths, pitch, noisiness, brightness, levels, variety.
#include "resources/recordings/Catalogue.h"
#include "resources/recordings/Recording.h"
#include "resources/tools/analysis/Features.h"
#include "resources/tools/analysis/KindTargets.h"
#include "resources/tools/analysis/RecordingMeasures.h"
#include "sys/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace {

namespace rec = resources::recordings;
namespace an = resources::analysis;
using rec::Kind;

// Splits the kinds between two tests: hisses are left out of the fundamental check and are tested
// as noise instead.
bool is_hiss(Kind k) {
    return k == Kind::hiss || k == Kind::spit_hiss;
}

// One readable recording with what was measured from it. The embedded bytes are kept beside the
// decoded samples so that a fresh rendering can be compared with them.
struct Measured {
    sys::ResourceBytes bytes;
    an::WavView wav;
    an::RecordingMeasures m;
    const rec::Entry* entry() const { return m.entry; }
    const an::Features& features() const { return m.features; }
};

// Decodes and measures the whole catalogue once for the suite, because the pairwise correlation
// makes this too much to repeat per test. The tests share the static vectors and just read them,
// so their order does not matter.
class RecordingSet : public testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite.
    static void SetUpTestSuite() {
        for (const rec::Entry& entry : rec::get_catalogue()) {
            const std::string name(entry.name);
            const sys::ResourceBytes bytes = sys::get_resource("WAVE", name.c_str());
            auto wav = an::read_wav(bytes.data, bytes.size);
            // An unreadable recording is noted and left out, so the other tests work on readable
            // ones and the strict-format test reports the name.
            if (!wav) {
                unreadable.push_back(name);
                continue;
            }
            // Must come before the next statement, which moves the samples out of wav.
            an::RecordingMeasures m = an::measure_recording(entry, *wav);
            measured.push_back({bytes, std::move(*wav), std::move(m)});
        }
        // The correlation step takes a plain vector of measures, so they are copied out in the
        // same order as measured and the results are copied back by index.
        std::vector<an::RecordingMeasures> measures;
        measures.reserve(measured.size());
        for (const Measured& m : measured) {
            measures.push_back(m.m);
        }
        // Only pairs that could pass the limit are correlated exactly.
        an::add_best_lag_correlations(measures, an::max_pair_correlation,
                                      std::max(1U, std::thread::hardware_concurrency()));
        for (std::size_t i = 0; i < measured.size(); ++i) {
            measured[i].m.best_correlation = measures[i].best_correlation;
            // An index into measures, which serves for measured as well because both have the same
            // order.
            measured[i].m.closest = measures[i].closest;
        }
        an::write_kind_table(stdout, measures);
    }

    static std::vector<Measured> measured;
    static std::vector<std::string> unreadable;
};

std::vector<Measured> RecordingSet::measured;
std::vector<std::string> RecordingSet::unreadable;

TEST_F(RecordingSet, EveryRecordingIsAStrictMono16BitPcmFile) {
    // front() is reached just when the expectation fails, and then the list has at least one name.
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();
    // The same total as the class counts below: 51 + 30 + 12 + 58 + 101 = 252.
    EXPECT_EQ(measured.size(), 252u);
}

TEST_F(RecordingSet, BanksHaveTheirClassesInTableOrder) {
    std::map<std::pair<int, int>, int> counts;
    int last_bank = 0;
    int last_class = 0;
    for (const rec::Entry& e : rec::get_catalogue()) {
        // The class number may start again when the bank changes, so it is compared within one
        // bank. Non-decreasing numbers there mean that no class is split into two runs.
        if (e.bank == last_bank) {
            EXPECT_GE(e.class_nbr, last_class) << e.name << ": classes must be contiguous";
        }
        last_bank = e.bank;
        last_class = e.class_nbr;
        ++counts[{e.bank, e.class_nbr}];
    }
    const std::map<std::pair<int, int>, int> expected = {
        {{0, 0}, 51}, {{0, 1}, 30}, {{0, 2}, 12}, {{1, 0}, 58}, {{1, 1}, 101}};
    // Comparing whole maps also fails on a bank and class pair that is not in the table.
    EXPECT_EQ(counts, expected);
}

TEST_F(RecordingSet, ChunkLayoutsVaryButMostFilesAreFmtAndData) {
    int plain = 0;
    int list = 0;
    int smpl = 0;
    int odd = 0;
    for (const Measured& m : measured) {
        const auto& chunks = m.wav.chunks;
        // Stops the test before chunks[0] and chunks[1] are read from a shorter list.
        ASSERT_GE(chunks.size(), 2u) << m.entry()->name;
        EXPECT_EQ(chunks[0].id, "fmt ");
        EXPECT_EQ(chunks[1].id, "data");
        plain += chunks.size() == 2 ? 1 : 0;
        // Starts after fmt and data, so odd counts the extra chunks alone.
        for (std::size_t i = 2; i < chunks.size(); ++i) {
            list += chunks[i].id == "LIST" ? 1 : 0;
            smpl += chunks[i].id == "smpl" ? 1 : 0;
            odd += chunks[i].size % 2 != 0 ? 1 : 0;
        }
    }
    EXPECT_GE(plain, 200);
    EXPECT_GE(list, 2);
    EXPECT_GE(smpl, 2);
    EXPECT_GE(odd, 1) << "no odd-sized chunk with its pad byte";
}

TEST_F(RecordingSet, RatesAreThoseOfEachBank) {
    std::map<int, int> bank_a;
    std::map<int, int> bank_b;
    for (const Measured& m : measured) {
        EXPECT_EQ(m.wav.rate_hz, m.entry()->rate_hz);
        // The conditional picks one of the two maps by reference, and the count for this rate goes
        // up in that map.
        ++(m.entry()->bank == 0 ? bank_a : bank_b)[m.wav.rate_hz];
    }
    std::set<int> a_rates;
    for (const auto& [rate, n] : bank_a) {
        a_rates.insert(rate);
        // Keeps a rate from resting on one or two recordings.
        EXPECT_GE(n, 3) << rate << " Hz is used by only " << n;
    }
    EXPECT_EQ(a_rates, (std::set<int>{8000, 11025, 16000, 16168, 22050, 25033, 44100}));
    // 158 + 1 is the 159 recordings of bank 1, so a single file has the 48000 Hz rate.
    EXPECT_EQ(bank_b, (std::map<int, int>{{22050, 158}, {48000, 1}}));
}

TEST_F(RecordingSet, DurationsFitTheirClass) {
    struct Range {
        int bank, class_nbr;
        double lo, hi;
    };
    // Bank, class, shortest and longest duration in seconds, both ends allowed. A pair without a
    // row would pass unchecked; the class count test above holds the catalogue to these five
    // pairs.
    constexpr Range ranges[] = {
        {0, 0, 0.3, 1.3}, {0, 1, 0.8, 3.0}, {0, 2, 0.3, 2.7}, {1, 0, 0.25, 0.7}, {1, 1, 0.5, 1.5}};
    for (const Measured& m : measured) {
        for (const Range& r : ranges) {
            if (r.bank == m.entry()->bank && r.class_nbr == m.entry()->class_nbr) {
                EXPECT_GE(m.features().duration_s, r.lo) << m.entry()->name;
                EXPECT_LE(m.features().duration_s, r.hi) << m.entry()->name;
            }
        }
    }
}

TEST_F(RecordingSet, PeaksSitJustBelowFullScaleAndVaryWithoutDc) {
    // The start values lie at or beyond what a peak can reach, so the first recording replaces
    // them.
    double lowest = 0.0;
    double highest = -100.0;
    std::size_t in_range = 0;
    for (const Measured& m : measured) {
        EXPECT_LT(m.wav.peak, 32767) << m.entry()->name << " touches full scale";
        EXPECT_GT(m.features().peak_dbfs, -6.0) << m.entry()->name << " is too quiet";
        EXPECT_LT(std::fabs(m.features().dc), 1e-3) << m.entry()->name;
        in_range += an::peak_target_dbfs.contains(m.features().peak_dbfs) ? 1 : 0;
        lowest = std::min(lowest, m.features().peak_dbfs);
        highest = std::max(highest, m.features().peak_dbfs);
    }
    // Nine tenths in whole numbers: with 252 recordings the right side is 2268, so at least 227
    // must be in range.
    EXPECT_GE(in_range * 10, measured.size() * 9) << in_range << " peaks within -3 to -1 dBFS";
    EXPECT_GT(highest - lowest, 1.5) << "peaks should vary between recordings";
}

// Two limits per recording, both from the target of its kind: how much of it is periodic, and how
// much of the periodic part falls in the kind's search range. The second alone would pass a
// recording with a few well-pitched frames and noise elsewhere.
TEST_F(RecordingSet, VoicedCallsHaveTheFundamentalOfTheirKind) {
    for (const Measured& m : measured) {
        const an::KindTarget& e = an::get_kind_target(m.entry()->kind);
        if (is_hiss(e.kind)) {
            continue;
        }
        EXPECT_GE(m.features().periodic_share(), e.periodic_min)
            << m.entry()->name << " (" << rec::get_kind_name(e.kind) << ")";
        EXPECT_GE(an::share_in_range(m.features().periodic_f0(), e.search_lo_hz, e.search_hi_hz),
                  e.in_range_min)
            << m.entry()->name << " (" << rec::get_kind_name(e.kind) << "), median "
            << m.features().f0_median_hz() << " Hz";
    }
}

TEST_F(RecordingSet, SpokenSyllablesHaveAYoungWomansPitch) {
    for (const Measured& m : measured) {
        if (m.entry()->bank == 1) {
            // Adult women speak at about 165 to 255 Hz; lively syllables reach higher.
            const double f0 = m.features().f0_median_hz();
            EXPECT_GE(f0, 185.0) << m.entry()->name;
            // Class 0 of the bank has the tighter ceiling; the other class may go up to 340 Hz.
            EXPECT_LE(f0, m.entry()->class_nbr == 0 ? 265.0 : 340.0) << m.entry()->name;
        }
    }
}

TEST_F(RecordingSet, HissesAreShapedNoiseAndTonalCallsAreNot) {
    for (const Measured& m : measured) {
        if (is_hiss(m.entry()->kind)) {
            // Noise, not a voice, and not white either: its centre sits well below the band's.
            EXPECT_LT(m.features().periodic_share(), 0.2) << m.entry()->name;
            EXPECT_LT(m.features().harmonicity_db(), 0.0) << m.entry()->name;
            EXPECT_TRUE(
                an::get_kind_target(m.entry()->kind).centroid_hz.contains(m.features().centroid_hz))
                << m.entry()->name << " centre " << m.features().centroid_hz << " Hz";
        } else if (m.entry()->class_nbr == 0) {
            EXPECT_LT(m.features().spectral_flatness, 0.15) << m.entry()->name;
        }
    }
}

TEST_F(RecordingSet, GrowlsAreDarkAndMeowsOpenUp) {
    int meows = 0;
    int opening = 0;
    for (const Measured& m : measured) {
        if (m.entry()->kind == Kind::growl) {
            EXPECT_LT(m.features().centroid_hz, 1000.0) << m.entry()->name;
        }
        if (m.entry()->kind == Kind::meow) {
            // "m-ee-ow": the spectrum brightens as the mouth opens after the onset.
            ++meows;
            // Compares the first 12 % of the samples with the stretch from 20 to 45 %, leaving the
            // transition between them out of both.
            const double onset = an::centroid_of_part(m.wav, 0.0, 0.12);
            const double open = an::centroid_of_part(m.wav, 0.2, 0.45);
            // The centroid must rise by more than a tenth, so a small wobble does not count as
            // opening.
            opening += open > 1.1 * onset ? 1 : 0;
        }
    }
    // Whole-number division rounds the limit down: 7 meows would need 5.
    EXPECT_GE(opening, meows * 8 / 10) << opening << " of " << meows << " meows open up";
}

TEST_F(RecordingSet, TalkersChatterAndQuarrelsHaveTwoVoices) {
    for (const Measured& m : measured) {
        const Kind k = m.entry()->kind;
        if (k == Kind::talking || k == Kind::purr_talk || k == Kind::chirp) {
            EXPECT_GE(an::count_bursts(m.wav), 2) << m.entry()->name;
        }
        if (k == Kind::quarrel) {
            // Two cats some semitones apart: the pitch track spreads wider than any single
            // wavering howl does (those stay below 1.5).
            std::vector<double> f0 = m.features().periodic_f0();
            std::sort(f0.begin(), f0.end());
            // The percentile lookups below index into f0, so an empty track must end the test
            // here.
            ASSERT_FALSE(f0.empty()) << m.entry()->name;
            // The 90th over the 10th percentile, which a few stray frames cannot stretch as they
            // would the maximum over the minimum. A ratio of 1.6 is a little over 8 semitones.
            const double spread = f0[f0.size() * 9 / 10] / f0[f0.size() / 10];
            EXPECT_GT(spread, 1.6) << m.entry()->name;
        }
    }
}

// Reads what the suite set-up stored: the strongest correlation of each recording and the index of
// its partner, which is used to name the pair.
TEST_F(RecordingSet, NoTwoRecordingsCorrelateAtAnyLag) {
    for (const Measured& m : measured) {
        EXPECT_LE(m.m.best_correlation, an::max_pair_correlation)
            << m.entry()->name << " and " << measured[m.m.closest].entry()->name;
    }
}

// Judges the median of a kind, so a single recording may lie outside the range while its kind
// still passes.
TEST_F(RecordingSet, KindMediansLieInTheRangesRealCallsMeasure) {
    std::map<Kind, std::vector<const Measured*>> kinds;
    for (const Measured& m : measured) {
        // The pointers stay valid because measured no longer grows once the set-up is done.
        kinds[m.entry()->kind].push_back(&m);
    }
    for (const auto& [kind, members] : kinds) {
        const an::KindTarget& target = an::get_kind_target(kind);
        for (const an::Measure& measure : an::get_measures()) {
            std::vector<double> values;
            for (const Measured* m : members) {
                values.push_back(measure.value(m->m));
            }
            // value and target belong to the same Measure, so each median meets the range meant
            // for that quantity.
            EXPECT_TRUE(measure.target(target).contains(an::median(values)))
                << rec::get_kind_name(kind) << ": median " << measure.title << " "
                << an::median(values);
        }
    }
}

TEST_F(RecordingSet, VoiceMurmursAreQuieterThanTheirVowels) {
    std::size_t voice = 0;
    std::size_t near_target = 0;
    for (const Measured& m : measured) {
        if (m.entry()->bank == 1) {
            const an::Range r = an::get_kind_target(m.entry()->kind).onset_db;
            // A firm limit for each recording of the bank, while the target range is judged over
            // the whole bank at the end.
            EXPECT_LT(m.m.onset_db, -5.0)
                << m.entry()->name << ": the murmur is as loud as a vowel";
            ++voice;
            // Within a decibel of the target: the drawn spread of single syllables.
            near_target += an::Range{r.lo - 1.0, r.hi + 1.0}.contains(m.m.onset_db) ? 1 : 0;
        }
    }
    // At least 85 %: with 159 recordings the right side is 13515, so 136 must be near the target.
    EXPECT_GE(near_target * 100, voice * 85) << near_target << " of " << voice;
}

TEST_F(RecordingSet, PurrTalkOpensWithAPurrAndTrillsRipple) {
    for (const Measured& m : measured) {
        const Kind k = m.entry()->kind;
        if (k == Kind::purr_talk) {
            // The out-breath of the purr: pulses at 24 to 31 Hz (searched below their second
            // harmonic).
            const double pulses = an::modulation_rate_hz(m.wav, 0.05, 0.3, 15.0, 45.0);
            EXPECT_GE(pulses, 23.0) << m.entry()->name;
            EXPECT_LE(pulses, 32.0) << m.entry()->name;
        }
        if (k == Kind::trill_meow) {
            // The rolled onset ripples at 20 to 40 Hz.
            const double ripple =
                an::modulation_rate_hz(m.wav, 0.03, 0.3 * m.features().duration_s, 15.0, 45.0);
            EXPECT_GE(ripple, 18.0) << m.entry()->name;
            EXPECT_LE(ripple, 42.0) << m.entry()->name;
        }
    }
}

// Covers class 1 of bank 0 and sets one upper limit on vibrato_db for the whole class.
TEST_F(RecordingSet, LongCatCallsWanderWithoutRegularVibrato) {
    for (const Measured& m : measured) {
        if (m.entry()->bank == 0 && m.entry()->class_nbr == 1) {
            EXPECT_LT(m.m.vibrato_db, 10.0) << m.entry()->name;
        }
    }
}

// Renders three entries spread over the set again and compares them byte for byte, so a change in
// the synthesis without new embedded files shows up here.
TEST_F(RecordingSet, RenderingAgainGivesTheEmbeddedBytes) {
    for (const std::size_t index : {std::size_t{0}, std::size_t{90}, std::size_t{200}}) {
        const Measured& m = measured[index];
        const std::vector<std::uint8_t> again = rec::make_wav_file(*m.entry());
        // The comparison below reads as many embedded bytes as again holds, so the sizes must
        // agree first.
        ASSERT_EQ(again.size(), m.bytes.size) << m.entry()->name;
        EXPECT_TRUE(std::equal(again.begin(), again.end(), m.bytes.data)) << m.entry()->name;
    }
}

} // namespace
