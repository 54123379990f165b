// Designs of the young woman's cat-like syllables ("nya", "mya", "na", "nyu", "nyaa", "nyan"):
// a nasal murmur, the release with its formant transition, a palatal glide into the vowel, the
// vowel, and for "nyan" a nasalised tail. Every recording draws its own speaker, voice
// quality, timing and intonation.
#include "resources/recordings/Design.h"
#include "resources/recordings/DetMath.h"
#include "resources/recordings/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// What the place of a nasal does to the sound: the murmur behind the closure (a low nasal pole,
// weak upper formants, an anti-resonance that rises from the lips to the palate) and where F2
// starts when the closure opens.
struct Nasal {
    double zero_hz;
    Formants murmur;             // the cascade during the closure; F1 is only a weak shoulder
    std::array<double, 3> upper; // the parallel murmur resonances, Hz
    double locus_f2_hz;          // F2 at the release
    bool palatal_glide;          // passes through an [i]-like F2 before the vowel
};

Nasal nasal_of(Onset o) {
    switch (o) {
    case Onset::ny:
        return {2200.0,
                {400.0, 2700.0, 3300.0, 3900.0, 4700.0},
                {1100.0, 2800.0, 3500.0},
                2500.0,
                true};
    case Onset::my:
        return {
            850.0, {400.0, 1250.0, 2300.0, 3500.0, 4500.0}, {1300.0, 2300.0, 3200.0}, 1200.0, true};
    default:
        return {1700.0,
                {400.0, 1400.0, 2600.0, 3700.0, 4600.0},
                {1000.0, 2600.0, 3400.0},
                1750.0,
                false};
    }
}

// The [j] of a palatal glide.
constexpr Formants glide_formants = {330.0, 2450.0, 3000.0, 4100.0, 5000.0};
constexpr Formants murmur_bandwidths = {300.0, 250.0, 300.0, 400.0, 500.0};
constexpr std::array<double, 3> murmur_band_widths = {300.0, 350.0, 450.0};
constexpr std::array<double, 3> murmur_band_gains = {2.0, 2.1, 1.3};
constexpr int vowel_drift_points = 4;
constexpr double release_s = 0.012; // the abrupt rise at the release of the nasal
constexpr double jump_s = 0.002;    // formants leap at the release

// How one recording's voice sounds: modal and calm, or a little breathier and brighter.
struct VoiceQuality {
    double tilt_hz;
    double breath;
    double air; // aspiration in the upper formants
    double jitter;
    double shimmer;
    double b1_hz;
};

VoiceQuality draw_voice_quality(Random& r, bool lively) {
    if (lively) {
        return {r.log_range(3500.0, 6000.0), r.range(0.025, 0.05), r.range(0.05, 0.11),
                r.range(0.004, 0.007),       r.range(0.02, 0.04),  r.range(110.0, 160.0)};
    }
    return {r.log_range(3200.0, 5000.0), r.range(0.015, 0.03), r.range(0.03, 0.07),
            r.range(0.004, 0.007),       r.range(0.02, 0.035), r.range(90.0, 130.0)};
}

// One speaker per recording: a young vocal tract, a little shorter than an adult woman's,
// each formant a little off the average.
struct Speaker {
    double mean_hz;
    double formant_scale;
    Formants formant_factor;
    VoiceQuality quality;
};

// Calm recordings share a narrow pitch band and few shapes, so two of them drawn at random
// may come out alike: they are spread instead, the shape cycling with the recording's place
// and the mean pitch stepping through the band across each cycle.
constexpr int shape_count = 5;

double calm_mean_hz(Random& r, Place place) {
    const int levels = (place.count + shape_count - 1) / shape_count;
    const int cycle = place.index / shape_count; // whole shape cycles before this recording
    const double level = (cycle + r.range(0.3, 0.7)) / levels;
    return 207.0 * detmath::exp(level * detmath::log(236.0 / 207.0));
}

Speaker draw_speaker(Random& r, bool lively, Place place) {
    Speaker who{};
    who.mean_hz = lively ? r.log_range(248.0, 315.0) : calm_mean_hz(r, place);
    who.formant_scale = lively ? r.range(1.02, 1.12) : r.range(1.0, 1.1);
    for (double& f : who.formant_factor) {
        f = 1.0 + 0.03 * r.gauss();
    }
    who.quality = draw_voice_quality(r, lively);
    return who;
}

struct Syllable {
    Onset onset = Onset::ny;
    Vowel vowel = Vowel::a;
    double murmur_s = 0.07;
    double transition_s = 0.04; // the formants leave the nasal's place
    double glide_s = 0.05;      // the palatal glide; 0 for none
    double vowel_s = 0.2;
    double tail_s = 0.0; // the nasalised /N/ of "nyan"; 0 for none
    double murmur_level = 0.35;
    Track f0_hz{230.0};
    double level = 1.0;

    double duration_s() const { return murmur_s + transition_s + glide_s + vowel_s + tail_s; }
};

// Places the phone boundaries of a syllable on the segment's 0..1 course.
struct Timeline {
    double release;     // end of the murmur
    double release_end; // end of the abrupt rise after the release
    double placed;      // end of the transition out of the nasal's place
    double vowel;       // end of the glide
    double tail;        // end of the vowel
    double jump;        // the formants' leap at the release

    explicit Timeline(const Syllable& y) {
        const double d = y.duration_s();
        release = y.murmur_s / d;
        release_end = (y.murmur_s + release_s) / d;
        placed = (y.murmur_s + y.transition_s) / d;
        vowel = (y.murmur_s + y.transition_s + y.glide_s) / d;
        tail = (y.murmur_s + y.transition_s + y.glide_s + y.vowel_s) / d;
        jump = jump_s / d;
    }
};

// F1 leaves the closure low and rises; F2 starts at the place's locus; the rest start between
// murmur and vowel.
double release_formant(int i, const Nasal& nasal, const Formants& m, const Formants& v) {
    if (i == 0) {
        return 300.0;
    }
    return i == 1 ? nasal.locus_f2_hz : 0.5 * (m[i] + v[i]);
}

void set_formant_tracks(Segment& s, const Syllable& y, const Timeline& tl, const Speaker& who,
                        Random& r) {
    const Nasal nasal = nasal_of(y.onset);
    const Formants v = vowel_formants(y.vowel);
    for (int i = 0; i < formant_count; ++i) {
        const double k = who.formant_scale * who.formant_factor[i];
        Track t{{0.0, k * nasal.murmur[i]},
                {tl.release, k * nasal.murmur[i]},
                {tl.release + tl.jump, k * release_formant(i, nasal, nasal.murmur, v)}};
        if (nasal.palatal_glide) {
            t.add(tl.placed, k * glide_formants[i]);
        }
        // The vowel is never still: its formants drift a few percent on their way.
        t.add(tl.vowel, k * v[i]);
        for (int j = 1; j <= vowel_drift_points; ++j) {
            const double x = tl.vowel + (tl.tail - tl.vowel) * j / vowel_drift_points;
            t.add(x, k * v[i] * (1.0 + 0.04 * r.gauss()));
        }
        if (y.tail_s > 0.0 && i < 2) {
            // The /N/: the mouth closes toward a uvular nasal, F1 and F2 sink.
            t.add(1.0, k * (i == 0 ? 350.0 : 1250.0));
        }
        s.formant_hz[i] = t;
    }
    // The back vowels' low F1 would otherwise carry nearly all the energy on one harmonic.
    const bool back = y.vowel != Vowel::a;
    const Formants vowel_bw = {back ? 2.5 * who.quality.b1_hz : who.quality.b1_hz,
                               back ? 80.0 : 120.0, 180.0, 280.0, 380.0};
    for (int i = 0; i < formant_count; ++i) {
        s.bandwidth_hz[i] = {{tl.release, murmur_bandwidths[i]}, {tl.placed, vowel_bw[i]}};
    }
    // The nasal pair: apart in the murmur, the zero joining the pole (cancelling) as the
    // closure opens, parting again in /N/. While the two are apart the pair lifts everything
    // above the zero by (zero / pole)^2, so the zero must not linger between them.
    const double pole_hz = r.range(250.0, 300.0);
    const double zero_hz = nasal.zero_hz * r.range(0.93, 1.07);
    s.nasal_pole_hz = Track{pole_hz};
    Track zero{{0.0, zero_hz}, {tl.release, zero_hz}, {tl.release_end, pole_hz}};
    if (y.tail_s > 0.0) {
        zero.add(tl.tail, pole_hz);
        zero.add(std::min(1.0, tl.tail + 0.4 * (1.0 - tl.tail)), 900.0);
    }
    s.nasal_zero_hz = zero;
    s.nasal_bandwidth_hz = 110.0;
    for (std::size_t i = 0; i < nasal.upper.size(); ++i) {
        s.murmur_bands.push_back(
            {nasal.upper[i] * who.formant_scale, murmur_band_widths[i], murmur_band_gains[i]});
    }
    s.murmur_mix = {{tl.release, 1.0}, {tl.release_end, 0.0}};
}

// Breath at the release and a breathy decay at the end; the vowel itself is modal.
void set_breath(Segment& s, const Timeline& tl, const VoiceQuality& q) {
    const double decay = std::max(tl.tail, 1.0 - 0.08 / s.duration_s);
    s.breath = {{0.0, 0.5 * q.breath},
                {tl.release, 2.0 * q.breath},
                {tl.vowel, q.breath},
                {decay, q.breath},
                {1.0, 3.0 * q.breath}};
    // Aspiration in the upper formants (women's voices carry more noise around F3 and above),
    // absent in the closed murmur.
    s.hiss_bands = {{3000.0, 800.0, 0.6}, {4300.0, 1200.0, 0.8}, {6500.0, 2500.0, 0.5}};
    s.hiss = {{tl.release, 0.0},
              {tl.release_end, 1.3 * q.air},
              {tl.vowel, q.air},
              {decay, q.air},
              {1.0, 2.5 * q.air}};
}

Segment syllable_segment(const Syllable& y, double start_s, const Speaker& who, Random& r) {
    Segment s;
    s.start_s = start_s;
    s.duration_s = y.duration_s();
    s.f0_hz = y.f0_hz;
    const Timeline tl(y);
    set_formant_tracks(s, y, tl, who, r);
    Track level{{0.0, y.murmur_level},
                {tl.release, y.murmur_level},
                {tl.release_end, 0.9},
                {tl.vowel, 1.0},
                {0.5 * (tl.vowel + tl.tail), 1.0 + 0.05 * r.gauss()},
                {tl.tail, 0.9}};
    if (y.tail_s > 0.0) {
        level.add(1.0, 0.35);
    }
    s.level = level.map([&y](double v) { return v * y.level; });
    const VoiceQuality& q = who.quality;
    s.tilt_hz = Track{q.tilt_hz};
    // A back vowel's low F1 leaves few strong harmonics; a firmer voice keeps the first of
    // them from carrying the sound alone.
    s.first_harmonic_gain = y.vowel == Vowel::a ? 1.4 : 0.8;
    s.jitter = q.jitter;
    s.shimmer = q.shimmer;
    s.flutter = 0.25;
    // Small irregular pitch motion beside the intonation, as no two renditions share.
    s.wander_st = r.range(0.85, 1.05);
    s.wander_period_s = r.range(0.04, 0.07);
    set_breath(s, tl, q);
    if (y.vowel_s > 0.3) {
        s.vibrato_hz = r.range(5.0, 6.0);
        s.vibrato_st = r.range(0.3, 0.6);
    }
    s.attack_s = r.range(0.015, 0.025);
    s.release_s = std::min(r.range(0.06, 0.1), 0.3 * s.duration_s);
    return s;
}

// Intonation shapes, in semitones over the syllable's course, each with its own timing.
enum class Shape { rise, fall, rise_fall, level_lift, question };

// Every shape keeps moving: two renditions at one pitch then cross rather than run alike.
Track shape_template(Shape shape, double e, Random& r) {
    switch (shape) {
    case Shape::rise:
        return {{0.0, -e / 2}, {r.range(0.4, 0.6), -r.range(0.05, 0.2) * e}, {1.0, e / 2}};
    case Shape::fall:
        return {{0.0, e / 2}, {r.range(0.4, 0.6), r.range(0.05, 0.2) * e}, {1.0, -e / 2}};
    case Shape::rise_fall:
        return {{0.0, -e / 3}, {r.range(0.3, 0.6), e / 2}, {1.0, -e / 2}};
    case Shape::level_lift:
        return {{0.0, 0.2 * e}, {r.range(0.6, 0.75), -0.3 * e}, {1.0, 0.6 * e}};
    default: // question-like: a dip, then a late rise
        return {{0.0, 0.1 * e}, {r.range(0.35, 0.55), -e / 3}, {1.0, 2 * e / 3}};
    }
}

// The shape as one speaker says it: every anchor a little off, and a small bend of its own
// between them.
Track shape_contour(Shape shape, double e, Random& r) {
    const Track shape_st = shape_template(shape, e, r);
    const double bend_at = r.range(0.2, 0.8);
    const double bend = 0.2 * e * r.gauss();
    Track out{{0.0, shape_st.at(0.0) + 0.15 * e * r.gauss()}};
    constexpr int points = 8;
    for (int i = 1; i <= points; ++i) {
        const double x = static_cast<double>(i) / points;
        const double near_bend = std::max(0.0, 1.0 - 4.0 * std::fabs(x - bend_at));
        out.add(x, shape_st.at(x) + bend * near_bend);
    }
    return out;
}

Shape draw_shape(Random& r, bool lively, Place place) {
    return static_cast<Shape>(lively ? r.pick({2, 2, 3, 1, 2}) : place.index % shape_count);
}

// A contour in Hz whose average is mean_hz, with the fall of the last 30 ms into the offset.
Track pitch_contour(const Syllable& y, double mean_hz, double excursion_st, Shape shape,
                    Random& r) {
    const Track st = shape_contour(shape, excursion_st, r);
    constexpr int points = 64;
    double sum = 0.0;
    for (int i = 0; i < points; ++i) {
        sum += st.at((i + 0.5) / points);
    }
    const double mean_st = sum / points;
    Track hz = st.map([&](double v) { return mean_hz * semitones(v - mean_st); });
    const double fall_from = 1.0 - 0.03 / y.duration_s();
    const double before_fall = hz.at(fall_from);
    Track out{{0.0, hz.at(0.0)}};
    for (int i = 1; i < points; ++i) {
        const double x = static_cast<double>(i) / points;
        if (x < fall_from) {
            out.add(x, hz.at(x));
        }
    }
    out.add(fall_from, before_fall);
    out.add(1.0, before_fall * semitones(-r.range(0.3, 1.0)));
    return out;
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

// The lively syllables' vowels. Calm ones are all [a] ("nya", "mya", "na"): a back vowel's few
// strong harmonics make two level renditions at one pitch nearly the same waveform.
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

// The consonant's share of a syllable: murmur, transition and (palatal onsets) glide.
void draw_onset_timing(Syllable& y, Random& r, double murmur_hi_s) {
    y.onset = draw_onset(r);
    y.murmur_s = r.range(0.05, murmur_hi_s);
    y.transition_s = r.range(0.02, 0.06);
    y.glide_s = nasal_of(y.onset).palatal_glide ? r.range(0.035, 0.065) : 0.0;
    y.murmur_level = r.range(0.26, 0.36);
}

// A back vowel's low F1 is quieter than an open [a]: the murmur before it is held down as much,
// so that it stays 9 to 15 dB below its vowel.
void quieten_murmur_before_back_vowel(Syllable& y) {
    if (y.vowel != Vowel::a) {
        y.murmur_level *= 0.65;
    }
}

Syllable calm_syllable(Random& r, const Speaker& who, Place place) {
    Syllable y;
    draw_onset_timing(y, r, 0.09);
    y.vowel = Vowel::a;
    quieten_murmur_before_back_vowel(y);
    y.vowel_s = r.range(0.12, 0.24);
    if (r.chance(0.25)) {
        y.tail_s = r.range(0.1, 0.15);
    }
    // Level or gently moving: within about 3 semitones.
    y.f0_hz = pitch_contour(y, who.mean_hz, r.range(1.6, 2.6), draw_shape(r, false, place), r);
    return y;
}

// A lively syllable: excursions of 4 to 8 st; long vowels ("nyaa") or a nasal tail.
Syllable lively_syllable(Random& r, double mean_hz, bool long_vowel, bool may_have_tail) {
    Syllable y;
    draw_onset_timing(y, r, 0.08);
    y.vowel = long_vowel ? Vowel::a : draw_vowel(r);
    quieten_murmur_before_back_vowel(y);
    y.vowel_s = long_vowel ? r.range(0.36, 0.62) : r.range(0.12, may_have_tail ? 0.22 : 0.18);
    if (may_have_tail && r.chance(0.4)) {
        y.tail_s = r.range(0.1, 0.2);
    }
    y.f0_hz = pitch_contour(y, mean_hz, r.range(4.0, 7.0), draw_shape(r, true, {}), r);
    return y;
}

} // namespace

Design design_girl_voice(Kind kind, Place place, Random& r) {
    Design d;
    const double lead_s = r.range(0.015, 0.03);
    d.tail_s = r.range(0.02, 0.04);
    d.peak_db = r.range(-2.8, -1.2);
    const bool lively = kind != Kind::girl_calm;
    const Speaker who = draw_speaker(r, lively, place);
    if (!lively) {
        d.segments.push_back(syllable_segment(calm_syllable(r, who, place), lead_s, who, r));
        return d;
    }
    // One long syllable, or two or three quick ones each pitched a little differently.
    const int count = r.pick({4, 4, 2}) + 1;
    double t = lead_s;
    for (int i = 0; i < count; ++i) {
        const bool long_vowel = count == 1 && r.chance(0.6);
        const double mean_hz = who.mean_hz * semitones(count == 1 ? 0.0 : r.range(-1.5, 1.5));
        Syllable y = lively_syllable(r, mean_hz, long_vowel, count < 3);
        if (count == 1 && !long_vowel) {
            y.vowel_s += 0.15;
            y.tail_s = std::max(y.tail_s, 0.12);
            y.f0_hz = pitch_contour(y, mean_hz, r.range(4.0, 7.0), draw_shape(r, true, {}), r);
        }
        y.level = i == 0 ? 1.0 : r.range(0.75, 1.0);
        d.segments.push_back(syllable_segment(y, t, who, r));
        t = d.segments.back().end_s() + r.range(0.04, 0.1);
    }
    return d;
}

} // namespace resources::recordings
