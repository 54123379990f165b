// Checks over the generated recordings, as they are embedded in the module, of what a
// listener would notice: lengths, pitch, noisiness, brightness, levels, variety.
#include "tests/resources/AudioAnalysis.h"

#include "resources/recordings/Catalogue.h"
#include "resources/recordings/Recording.h"
#include "sys/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

namespace rec = resources::recordings;
using rec::Kind;
using resources::test::Features;
using resources::test::WavView;

// What a kind must sound like. f0 range in Hz (the search range of the pitch tracker too);
// periodic_min: share of the audible frames that must be clearly periodic; in_range_min: share
// of the periodic frames whose fundamental lies in the range.
struct Expectation {
    Kind kind;
    double f0_lo, f0_hi;
    double periodic_min;
    double in_range_min;
};

// Rough calls may be tracked an octave low (their subharmonics), hence the low floors.
constexpr Expectation expectations[] = {
    {Kind::meow, 300, 1100, 0.8, 0.9},           {Kind::kitten, 800, 2100, 0.8, 0.9},
    {Kind::scared_kitten, 700, 2100, 0.7, 0.85}, {Kind::trill_meow, 250, 1100, 0.7, 0.85},
    {Kind::chirp, 250, 1000, 0.7, 0.85},         {Kind::talking, 200, 1100, 0.6, 0.85},
    {Kind::purr_talk, 200, 1100, 0.6, 0.85},     {Kind::howl, 180, 700, 0.8, 0.85},
    {Kind::caterwaul, 250, 800, 0.8, 0.85},      {Kind::kitten_call, 700, 2000, 0.8, 0.85},
    {Kind::quarrel, 60, 600, 0.6, 0.8},          {Kind::howl_growl, 35, 600, 0.5, 0.8},
    {Kind::growl, 35, 350, 0.25, 0.8},           {Kind::scream, 150, 1300, 0.3, 0.8},
    {Kind::snarl, 90, 1000, 0.1, 0.7},           {Kind::girl_calm, 170, 560, 0.8, 0.9},
    {Kind::girl_lively, 170, 560, 0.8, 0.9},     {Kind::hiss, 100, 2000, 0.0, 0.0},
    {Kind::spit_hiss, 100, 2000, 0.0, 0.0},
};

const Expectation& expectation_of(Kind kind) {
    for (const Expectation& e : expectations) {
        if (e.kind == kind) {
            return e;
        }
    }
    return expectations[0];
}

bool is_hiss(Kind k) {
    return k == Kind::hiss || k == Kind::spit_hiss;
}

struct Measured {
    const rec::Entry* entry;
    sys::ResourceBytes bytes;
    WavView wav;
    Features features;
};

double periodic_share(const Features& f) {
    if (f.f0_hz.empty()) {
        return 0.0;
    }
    const auto n = std::count_if(f.f0_hz.begin(), f.f0_hz.end(), [](double v) { return v > 0.0; });
    return static_cast<double>(n) / static_cast<double>(f.f0_hz.size());
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> periodic_f0(const Features& f) {
    std::vector<double> out;
    std::copy_if(f.f0_hz.begin(), f.f0_hz.end(), std::back_inserter(out),
                 [](double v) { return v > 0.0; });
    return out;
}

class RecordingSet : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const rec::Entry& entry : rec::get_catalogue()) {
            const std::string name(entry.name);
            const sys::ResourceBytes bytes = sys::get_resource("WAVE", name.c_str());
            auto wav = resources::test::read_wav(bytes);
            if (!wav) {
                _unreadable.push_back(name);
                continue;
            }
            const Expectation& e = expectation_of(entry.kind);
            const Features f = resources::test::measure(*wav, e.f0_lo, e.f0_hi);
            _set.push_back({&entry, bytes, std::move(*wav), f});
        }
        print_summary();
    }

    // Per kind: count, median duration, median fundamental, flatness and centroid.
    static void print_summary() {
        std::printf("%-14s %3s %8s %8s %9s %9s\n", "kind", "n", "dur s", "f0 Hz", "flatness",
                    "centroid");
        for (const Expectation& e : expectations) {
            std::vector<double> dur, f0, flat, cog;
            for (const Measured& m : _set) {
                if (m.entry->kind == e.kind) {
                    dur.push_back(m.features.duration_s);
                    f0.push_back(median(periodic_f0(m.features)));
                    flat.push_back(m.features.spectral_flatness);
                    cog.push_back(m.features.centroid_hz);
                }
            }
            std::printf("%-14s %3zu %8.2f %8.0f %9.3f %9.0f\n",
                        std::string(rec::get_kind_name(e.kind)).c_str(), dur.size(), median(dur),
                        median(f0), median(flat), median(cog));
        }
    }

    static std::vector<Measured> _set;
    static std::vector<std::string> _unreadable;
};

std::vector<Measured> RecordingSet::_set;
std::vector<std::string> RecordingSet::_unreadable;

TEST_F(RecordingSet, EveryRecordingIsAStrictMono16BitPcmFile) {
    EXPECT_TRUE(_unreadable.empty()) << _unreadable.front();
    EXPECT_EQ(_set.size(), 252u);
}

TEST_F(RecordingSet, BanksHaveTheirClassesInTableOrder) {
    std::map<std::pair<int, int>, int> counts;
    int last_bank = 0;
    int last_class = 0;
    for (const rec::Entry& e : rec::get_catalogue()) {
        if (e.bank == last_bank) {
            EXPECT_GE(e.class_nbr, last_class) << e.name << ": classes must be contiguous";
        }
        last_bank = e.bank;
        last_class = e.class_nbr;
        ++counts[{e.bank, e.class_nbr}];
    }
    const std::map<std::pair<int, int>, int> expected = {
        {{0, 0}, 51}, {{0, 1}, 30}, {{0, 2}, 12}, {{1, 0}, 58}, {{1, 1}, 101}};
    EXPECT_EQ(counts, expected);
}

TEST_F(RecordingSet, ChunkLayoutsVaryButMostFilesAreFmtAndData) {
    int plain = 0;
    int list = 0;
    int smpl = 0;
    int odd = 0;
    for (const Measured& m : _set) {
        const auto& chunks = m.wav.chunks;
        ASSERT_GE(chunks.size(), 2u) << m.entry->name;
        EXPECT_EQ(chunks[0].id, "fmt ");
        EXPECT_EQ(chunks[1].id, "data");
        plain += chunks.size() == 2 ? 1 : 0;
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
    for (const Measured& m : _set) {
        EXPECT_EQ(m.wav.rate_hz, m.entry->rate_hz);
        ++(m.entry->bank == 0 ? bank_a : bank_b)[m.wav.rate_hz];
    }
    std::set<int> a_rates;
    for (const auto& [rate, n] : bank_a) {
        a_rates.insert(rate);
        EXPECT_GE(n, 3) << rate << " Hz is used by only " << n;
    }
    EXPECT_EQ(a_rates, (std::set<int>{8000, 11025, 16000, 16168, 22050, 25033, 44100}));
    EXPECT_EQ(bank_b, (std::map<int, int>{{22050, 158}, {48000, 1}}));
}

TEST_F(RecordingSet, DurationsFitTheirClass) {
    struct Range {
        int bank, class_nbr;
        double lo, hi;
    };
    constexpr Range ranges[] = {
        {0, 0, 0.3, 1.3}, {0, 1, 0.8, 3.0}, {0, 2, 0.3, 2.7}, {1, 0, 0.25, 0.7}, {1, 1, 0.5, 1.5}};
    for (const Measured& m : _set) {
        for (const Range& r : ranges) {
            if (r.bank == m.entry->bank && r.class_nbr == m.entry->class_nbr) {
                EXPECT_GE(m.features.duration_s, r.lo) << m.entry->name;
                EXPECT_LE(m.features.duration_s, r.hi) << m.entry->name;
            }
        }
    }
}

TEST_F(RecordingSet, PeaksStayBelowFullScaleAndVaryWithoutDc) {
    double lowest = 0.0;
    double highest = -100.0;
    for (const Measured& m : _set) {
        EXPECT_LT(m.wav.peak, 32767) << m.entry->name << " touches full scale";
        EXPECT_GT(m.features.peak_dbfs, -8.0) << m.entry->name << " is too quiet";
        EXPECT_LT(std::fabs(m.features.dc), 1e-3) << m.entry->name;
        lowest = std::min(lowest, m.features.peak_dbfs);
        highest = std::max(highest, m.features.peak_dbfs);
    }
    EXPECT_GT(highest - lowest, 3.0) << "peaks should vary between recordings";
}

TEST_F(RecordingSet, VoicedCallsHaveTheFundamentalOfTheirKind) {
    for (const Measured& m : _set) {
        const Expectation& e = expectation_of(m.entry->kind);
        if (is_hiss(e.kind)) {
            continue;
        }
        EXPECT_GE(periodic_share(m.features), e.periodic_min)
            << m.entry->name << " (" << rec::get_kind_name(e.kind) << ")";
        EXPECT_GE(resources::test::share_in_range(periodic_f0(m.features), e.f0_lo, e.f0_hi),
                  e.in_range_min)
            << m.entry->name << " (" << rec::get_kind_name(e.kind) << "), median "
            << median(periodic_f0(m.features)) << " Hz";
    }
}

TEST_F(RecordingSet, SpokenSyllablesHaveAYoungWomansPitch) {
    for (const Measured& m : _set) {
        if (m.entry->bank == 1) {
            const double f0 = median(periodic_f0(m.features));
            EXPECT_GE(f0, 200.0) << m.entry->name;
            EXPECT_LE(f0, 420.0) << m.entry->name;
        }
    }
}

TEST_F(RecordingSet, HissesAreBroadbandNoiseAndTonalCallsAreNot) {
    for (const Measured& m : _set) {
        if (is_hiss(m.entry->kind)) {
            EXPECT_GT(m.features.spectral_flatness, 0.2) << m.entry->name;
            EXPECT_LT(periodic_share(m.features), 0.2) << m.entry->name;
            EXPECT_GT(m.features.centroid_hz, 1300.0) << m.entry->name;
        } else if (m.entry->class_nbr == 0) {
            EXPECT_LT(m.features.spectral_flatness, 0.15) << m.entry->name;
        }
    }
}

TEST_F(RecordingSet, GrowlsAreDarkAndMeowsOpenUp) {
    int meows = 0;
    int opening = 0;
    for (const Measured& m : _set) {
        if (m.entry->kind == Kind::growl) {
            EXPECT_LT(m.features.centroid_hz, 1000.0) << m.entry->name;
        }
        if (m.entry->kind == Kind::meow) {
            // "m-ee-ow": the spectrum brightens as the mouth opens after the onset.
            ++meows;
            const double onset = resources::test::centroid_of_part(m.wav, 0.0, 0.12);
            const double open = resources::test::centroid_of_part(m.wav, 0.2, 0.45);
            opening += open > 1.1 * onset ? 1 : 0;
        }
    }
    EXPECT_GE(opening, meows * 8 / 10) << opening << " of " << meows << " meows open up";
}

TEST_F(RecordingSet, TalkersChatterAndQuarrelsHaveTwoVoices) {
    for (const Measured& m : _set) {
        const Kind k = m.entry->kind;
        if (k == Kind::talking || k == Kind::purr_talk || k == Kind::chirp) {
            EXPECT_GE(resources::test::count_bursts(m.wav), 2) << m.entry->name;
        }
        if (k == Kind::quarrel) {
            // Two cats some semitones apart: the pitch track spreads wider than any single
            // wavering howl does (those stay below 1.5).
            std::vector<double> f0 = periodic_f0(m.features);
            std::sort(f0.begin(), f0.end());
            ASSERT_FALSE(f0.empty()) << m.entry->name;
            const double spread = f0[f0.size() * 9 / 10] / f0[f0.size() / 10];
            EXPECT_GT(spread, 1.6) << m.entry->name;
        }
    }
}

TEST_F(RecordingSet, RecordingsArePairwiseDifferent) {
    for (std::size_t i = 0; i < _set.size(); ++i) {
        for (std::size_t j = i + 1; j < _set.size(); ++j) {
            if (_set[i].wav.rate_hz == _set[j].wav.rate_hz) {
                EXPECT_LT(resources::test::similarity(_set[i].wav.samples, _set[j].wav.samples),
                          0.9)
                    << _set[i].entry->name << " and " << _set[j].entry->name;
            }
        }
    }
}

TEST_F(RecordingSet, RenderingAgainGivesTheEmbeddedBytes) {
    for (const std::size_t index : {std::size_t{0}, std::size_t{90}, std::size_t{200}}) {
        const Measured& m = _set[index];
        const std::vector<std::uint8_t> again = rec::make_wav_file(*m.entry);
        ASSERT_EQ(again.size(), m.bytes.size) << m.entry->name;
        EXPECT_TRUE(std::equal(again.begin(), again.end(), m.bytes.data)) << m.entry->name;
    }
}

} // namespace
