// Designs of the young woman's cat-like syllables ("nya", "mya", "nyu", "nyaa", "nyan"):
// a nasal murmur, a palatal glide into the vowel, the vowel, and for "nyan" a nasalised tail.
#include "resources/recordings/Design.h"
#include "resources/recordings/DetMath.h"
#include "resources/recordings/Random.h"

#include <algorithm>
#include <array>

namespace resources::recordings {

namespace {

using detmath::semitones;

using Formants = std::array<double, formant_count>;

enum class Onset { ny, my, n };
enum class Vowel { a, u, o };

// Young adult female vowel targets, Hz.
Formants vowel_formants(Vowel v) {
    switch (v) {
    case Vowel::a:
        return {920.0, 1530.0, 2830.0, 4290.0, 5000.0};
    case Vowel::u: // Japanese unrounded [ɯ]: F2 well above an English /u/
        return {430.0, 1450.0, 2800.0, 4100.0, 5000.0};
    default:
        return {560.0, 1050.0, 2800.0, 4100.0, 5000.0};
    }
}

// Murmur spectra of the nasal onset and the frequency of its nasal zero.
Formants murmur_formants(Onset o) {
    switch (o) {
    case Onset::ny: // palatal: F2 high as for [i]
        return {300.0, 2600.0, 3100.0, 4100.0, 5000.0};
    case Onset::my:
        return {300.0, 1100.0, 2300.0, 3500.0, 5000.0};
    default:
        return {300.0, 1300.0, 2600.0, 3700.0, 5000.0};
    }
}

double murmur_zero_hz(Onset o) {
    switch (o) {
    case Onset::ny:
        return 2500.0;
    case Onset::my:
        return 1000.0;
    default:
        return 1700.0;
    }
}

// Where the glide starts: "ny" and "my" pass through an [i]-like F2 before the vowel.
double glide_f2_hz(Onset o) {
    return o == Onset::n ? 1700.0 : 2600.0;
}

constexpr double nasal_pole_hz = 280.0;
constexpr double murmur_level = 0.3; // about -10 dB below the vowel
constexpr double release_s = 0.015;  // the abrupt rise at the release of the nasal

struct Syllable {
    Onset onset = Onset::ny;
    Vowel vowel = Vowel::a;
    double murmur_s = 0.07;
    double glide_s = 0.06;
    double vowel_s = 0.2;
    double tail_s = 0.0; // the nasalised /N/ of "nyan"; 0 for none
    Track f0_hz{230.0};
    double formant_scale = 1.0;
    double level = 1.0;

    double duration_s() const { return murmur_s + glide_s + vowel_s + tail_s; }
};

// Places the phone boundaries of a syllable on the segment's 0..1 course.
struct Timeline {
    double release;     // end of the murmur
    double vowel;       // end of the glide
    double tail;        // end of the vowel
    double release_end; // end of the abrupt rise after the release

    explicit Timeline(const Syllable& y) {
        const double d = y.duration_s();
        release = y.murmur_s / d;
        vowel = (y.murmur_s + y.glide_s) / d;
        tail = (y.murmur_s + y.glide_s + y.vowel_s) / d;
        release_end = (y.murmur_s + release_s) / d;
    }
};

void set_formant_tracks(Segment& s, const Syllable& y, const Timeline& tl) {
    const Formants m = murmur_formants(y.onset);
    const Formants v = vowel_formants(y.vowel);
    const double k = y.formant_scale;
    for (int i = 0; i < formant_count; ++i) {
        const double start = i == 1 ? glide_f2_hz(y.onset) : m[i];
        Track t{
            {0.0, k * m[i]}, {tl.release, k * start}, {tl.vowel, k * v[i]}, {tl.tail, k * v[i]}};
        if (y.tail_s > 0.0 && i < 2) {
            // The /N/: the mouth closes toward a uvular nasal, F1 and F2 sink.
            t.add(1.0, k * (i == 0 ? 350.0 : 1250.0));
        }
        s.formant_hz[i] = t;
    }
    // Wide bandwidths in the murmur (damped by the nasal cavity), Klatt-like in the vowel.
    const Formants murmur_bw = {80.0, 250.0, 350.0, 400.0, 500.0};
    const Formants vowel_bw = {100.0, 130.0, 200.0, 300.0, 400.0};
    for (int i = 0; i < formant_count; ++i) {
        s.bandwidth_hz[i] = {{tl.release, murmur_bw[i]}, {tl.vowel, vowel_bw[i]}};
    }
    // The nasal pair: separated in the murmur, cancelling in the vowel, parting again in /N/.
    s.nasal_pole_hz = Track{nasal_pole_hz};
    Track zero{{0.0, murmur_zero_hz(y.onset)},
               {tl.release, murmur_zero_hz(y.onset)},
               {tl.vowel, nasal_pole_hz}};
    if (y.tail_s > 0.0) {
        zero.add(tl.tail, nasal_pole_hz);
        zero.add(std::min(1.0, tl.tail + 0.4 * (1.0 - tl.tail)), 900.0);
    }
    s.nasal_zero_hz = zero;
    s.nasal_bandwidth_hz = 120.0;
}

Segment syllable_segment(const Syllable& y, double start_s, Random& r, bool lively) {
    Segment s;
    s.start_s = start_s;
    s.duration_s = y.duration_s();
    s.f0_hz = y.f0_hz;
    const Timeline tl(y);
    set_formant_tracks(s, y, tl);
    Track level{{0.0, murmur_level},
                {tl.release, murmur_level},
                {tl.release_end, 0.9},
                {tl.vowel, 1.0},
                {tl.tail, 0.95}};
    if (y.tail_s > 0.0) {
        level.add(1.0, 0.35);
    }
    s.level = level.map([&y](double v) { return v * y.level; });
    // The murmur is dark; the vowel opens the spectrum.
    s.tilt_hz = {{tl.release, 1200.0}, {tl.release_end, lively ? 4500.0 : 3500.0}};
    s.jitter = r.range(0.004, 0.008);
    s.shimmer = r.range(0.025, 0.04);
    s.flutter = 0.25;
    s.breath = Track{lively ? r.range(0.04, 0.07) : r.range(0.02, 0.045)};
    // Aspiration in the upper formants (women's voices carry more noise around F3 and above),
    // absent in the closed murmur.
    s.hiss_bands = {{3000.0, 800.0, 0.6}, {4300.0, 1200.0, 0.8}, {6500.0, 2500.0, 0.5}};
    const double air = lively ? r.range(0.12, 0.2) : r.range(0.08, 0.14);
    s.hiss = {{tl.release, 0.0}, {tl.vowel, air}};
    if (lively && y.vowel_s > 0.3) {
        s.vibrato_hz = r.range(5.0, 6.0);
        s.vibrato_st = r.range(0.3, 0.7);
    }
    s.attack_s = 0.02;
    s.release_s = std::min(0.08, 0.3 * s.duration_s);
    return s;
}

Onset draw_onset(Random& r) {
    switch (r.pick({6, 3, 1})) {
    case 0:
        return Onset::ny;
    case 1:
        return Onset::my;
    default:
        return Onset::n;
    }
}

Vowel draw_vowel(Random& r) {
    switch (r.pick({7, 2, 1})) {
    case 0:
        return Vowel::a;
    case 1:
        return Vowel::u;
    default:
        return Vowel::o;
    }
}

// One speaker per recording: a young vocal tract, a little shorter than an adult woman's.
struct Speaker {
    double base_hz;
    double formant_scale;
};

Syllable calm_syllable(Random& r, const Speaker& who) {
    Syllable y;
    y.onset = draw_onset(r);
    y.vowel = draw_vowel(r);
    y.murmur_s = r.range(0.05, 0.09);
    y.glide_s = r.range(0.05, 0.08);
    y.vowel_s = y.vowel == Vowel::a ? r.range(0.13, 0.3) : r.range(0.12, 0.22);
    if (r.chance(0.25)) {
        y.tail_s = r.range(0.1, 0.15);
    }
    // Level or gently falling: +1 st, +1.5 st at 30 %, -2.5 st at the end.
    const double f = who.base_hz;
    y.f0_hz = {{0.0, f * semitones(1.0)},
               {0.3, f * semitones(1.5)},
               {1.0, f * semitones(-r.range(1.5, 3.0))}};
    y.formant_scale = who.formant_scale;
    return y;
}

// A lively syllable: a rise of 4 to 8 st, then a fall; long vowels ("nyaa") or a nasal tail.
Syllable lively_syllable(Random& r, const Speaker& who, bool long_vowel, bool may_have_tail) {
    Syllable y;
    y.onset = draw_onset(r);
    y.vowel = long_vowel ? Vowel::a : draw_vowel(r);
    y.murmur_s = r.range(0.05, 0.08);
    y.glide_s = r.range(0.05, 0.07);
    y.vowel_s = long_vowel ? r.range(0.38, 0.65) : r.range(0.12, may_have_tail ? 0.22 : 0.18);
    if (may_have_tail && r.chance(0.4)) {
        y.tail_s = r.range(0.1, 0.2);
    }
    const double f = who.base_hz;
    const double peak_at = r.range(0.3, 0.55);
    const double peak_st = r.range(4.0, 8.0);
    y.f0_hz = {{0.0, f * semitones(r.range(-0.5, 1.0))},
               {peak_at, f * semitones(peak_st)},
               {1.0, f * semitones(r.range(-2.0, 1.5))}};
    y.formant_scale = who.formant_scale;
    return y;
}

} // namespace

Design design_girl_voice(Kind kind, Random& r) {
    Design d;
    const double lead_s = r.range(0.015, 0.03);
    d.tail_s = r.range(0.02, 0.04);
    d.peak_db = r.range(-5.0, -1.5);
    if (kind == Kind::girl_calm) {
        const Speaker who{r.range(220.0, 260.0), r.range(1.0, 1.1)};
        d.segments.push_back(syllable_segment(calm_syllable(r, who), lead_s, r, false));
        return d;
    }
    const Speaker who{r.range(240.0, 310.0), r.range(1.02, 1.12)};
    // One long syllable, or two or three quick ones each pitched a little differently.
    const int count = r.pick({4, 4, 2}) + 1;
    double t = lead_s;
    for (int i = 0; i < count; ++i) {
        const bool long_vowel = count == 1 && r.chance(0.6);
        Syllable y = lively_syllable(r, who, long_vowel, count < 3);
        if (count == 1 && !long_vowel) {
            y.vowel_s += 0.15;
            y.tail_s = std::max(y.tail_s, 0.12);
        }
        y.level = i == 0 ? 1.0 : r.range(0.75, 1.0);
        d.segments.push_back(syllable_segment(y, t, r, true));
        t = d.segments.back().end_s() + r.range(0.04, 0.1);
    }
    return d;
}

} // namespace resources::recordings
