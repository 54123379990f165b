// Designs of the cat calls: per-type presets drawn from what real calls measure (durations,
// fundamental ranges and contours, mouth movement, noise and roughness).
#include "resources/recordings/Design.h"
#include "resources/recordings/DetMath.h"
#include "resources/recordings/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace resources::recordings {

namespace {

using detmath::semitones;

constexpr double speed_of_sound_cm_s = 35000.0;

// A segment of the given place and length with every other setting at its default.
Segment timed(double start_s, double duration_s) {
    Segment s;
    s.start_s = start_s;
    s.duration_s = duration_s;
    return s;
}

// Fixed formants from index first on, each frequency scaled by k (the tract's size).
void set_formants(Segment& s, int first, std::initializer_list<double> hz, double k) {
    int i = first;
    for (const double f : hz) {
        s.formant_hz[i++] = Track{f * k};
    }
}

void set_bandwidths(Segment& s, const std::array<double, formant_count>& hz) {
    for (int i = 0; i < formant_count; ++i) {
        s.bandwidth_hz[i] = Track{hz[i]};
    }
}

// The quarter-wave resonances of a uniform tube of the given length closed at the glottis.
double tube_formant(int n, double tract_cm) {
    return (2 * n - 1) * speed_of_sound_cm_s / (4.0 * tract_cm);
}

// The cat's mouth: F1 opens and closes with the jaw (about 500-600 Hz closed, 1400-1800 Hz at
// the widest), F2 moves a little, the higher ones stay.
void set_cat_formants(Segment& s, double tract_cm, const Track& mouth) {
    const double f1 = tube_formant(1, tract_cm);
    const double f2 = tube_formant(2, tract_cm);
    s.formant_hz[0] = mouth.map([f1](double m) { return f1 * (0.55 + 1.1 * m); });
    s.formant_hz[1] = mouth.map([f2](double m) { return f2 * (0.85 + 0.2 * m); });
    s.formant_hz[2] = Track{tube_formant(3, tract_cm)};
    s.formant_hz[3] = Track{tube_formant(4, tract_cm)};
    s.formant_hz[4] = Track{tube_formant(5, tract_cm)};
    set_bandwidths(s, {120.0, 180.0, 300.0, 400.0, 500.0});
}

// The voice is louder as the mouth opens (level about the square root of the opening).
Track level_of_mouth(const Track& mouth) {
    return mouth.map([](double m) { return std::sqrt(0.04 + 0.96 * std::max(0.0, m)); });
}

void set_cat_voice(Segment& s, Random& r, double jitter, double shimmer) {
    s.jitter = jitter * r.range(0.8, 1.25);
    s.shimmer = shimmer * r.range(0.8, 1.25);
    s.flutter = r.range(0.25, 0.5);
    s.breath = Track{r.range(0.02, 0.045)};
    s.tilt_hz = Track{r.log_range(2500.0, 5000.0)};
    // A little air above the formants, as the breath of a real call carries.
    s.hiss_bands = {{3500.0, 1800.0, 0.7}, {6500.0, 3000.0, 0.5}};
    s.hiss = Track{r.range(0.02, 0.05)};
}

// An F0 contour drawn from the shape distribution of adult meows.
Track meow_contour(Random& r, double f) {
    const double e = r.range(2.5, 6.0);
    const double peak = r.range(0.2, 0.6);
    switch (r.pick({44, 19, 18, 15, 4})) {
    case 0: // flat: within 2 semitones, but each one its own way
        return {{0.0, f * semitones(-r.range(0.5, 1.5))},
                {r.range(0.2, 0.4), f * semitones(r.range(-0.4, 0.4))},
                {r.range(0.6, 0.85), f * semitones(r.range(0.0, 0.8))},
                {1.0, f * semitones(-r.range(0.8, 2.0))}};
    case 1: // rise-fall
        return {{0.0, f * semitones(-e / 2)},
                {peak, f * semitones(e / 2)},
                {1.0, f * semitones(-e / 2)}};
    case 2: // rise
        return {{0.0, f * semitones(-e / 2)},
                {0.75, f * semitones(e / 2)},
                {1.0, f * semitones(e / 3)}};
    case 3: // fall
        return {{0.0, f * semitones(e / 3)},
                {0.25, f * semitones(e / 2)},
                {1.0, f * semitones(-e / 2)}};
    default: // fall-rise
        return {{0.0, f * semitones(e / 3)},
                {peak, f * semitones(-e / 2)},
                {1.0, f * semitones(e / 3)}};
    }
}

// "m-ee-ow": closed, opening to its widest at a quarter, half closed at 70 %, nearly shut.
Track meow_mouth(Random& r) {
    const double open_at = r.range(0.2, 0.32);
    return {{0.0, 0.0},
            {open_at, r.range(0.85, 1.0)},
            {0.7, r.range(0.5, 0.65)},
            {1.0, r.range(0.1, 0.25)}};
}

Segment adult_meow(Random& r, double start_s, double duration_s, double f, double tract_cm) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = meow_contour(r, f);
    const Track mouth = meow_mouth(r);
    set_cat_formants(s, tract_cm, mouth);
    s.level = level_of_mouth(mouth);
    set_cat_voice(s, r, 0.008, 0.05);
    s.tilt_hz = Track{r.log_range(4000.0, 8000.0)};
    // The [m] of the onset: a nasal zero near 1 kHz while the mouth is still closed.
    s.nasal_pole_hz = Track{250.0};
    s.nasal_zero_hz = {{0.0, 1000.0}, {0.08, 1000.0}, {0.2, 250.0}};
    s.attack_s = std::min(r.range(0.06, 0.15), 0.3 * duration_s);
    s.release_s = std::min(0.15, 0.3 * duration_s);
    return s;
}

double adult_f0(Random& r) {
    return std::clamp(535.0 * semitones(2.5 * r.gauss()), 420.0, 760.0);
}
double kitten_f0(Random& r) {
    return std::clamp(1430.0 * semitones(1.8 * r.gauss()), 1160.0, 1750.0);
}

Segment kitten_mew(Random& r, double start_s, double duration_s, double f, bool scared) {
    Segment s = timed(start_s, duration_s);
    // As varied as the adults' meows; distress starts lower and falls more steeply.
    if (scared) {
        const double peak = r.range(0.12, 0.35);
        s.f0_hz = {{0.0, f * semitones(-r.range(2.0, 4.0))},
                   {peak, f * semitones(r.range(0.3, 1.0))},
                   {peak + r.range(0.25, 0.45), f},
                   {1.0, f * semitones(-r.range(3.0, 5.0))}};
    } else {
        s.f0_hz = meow_contour(r, f);
    }
    const Track mouth = meow_mouth(r);
    set_cat_formants(s, r.range(5.0, 7.0), mouth);
    s.level = level_of_mouth(mouth);
    set_cat_voice(s, r, scared ? 0.015 : 0.008, scared ? 0.08 : 0.05);
    if (scared) {
        s.breath = Track{r.range(0.05, 0.08)};
    }
    s.attack_s = r.range(0.02, 0.05);
    s.release_s = std::min(0.1, 0.3 * duration_s);
    return s;
}

// Closed-mouth rolled voice: low F1, weak upper formants, a nasal-like pole and amplitude
// ripple at about the purr rate.
void make_trill(Segment& s, Random& r, double ripple_depth) {
    s.formant_hz[0] = Track{r.range(500.0, 700.0)};
    s.formant_hz[1] = Track{r.range(1600.0, 2000.0)};
    s.formant_hz[2] = Track{r.range(2800.0, 3300.0)};
    set_bandwidths(s, {150.0, 250.0, 400.0, 400.0, 500.0});
    s.nasal_pole_hz = Track{250.0};
    s.nasal_zero_hz = Track{r.range(1500.0, 2000.0)};
    s.tilt_hz = Track{r.range(2500.0, 3500.0)};
    s.am_hz = r.range(20.0, 40.0);
    s.am_depth = Track{ripple_depth};
}

Segment trill(Random& r, double start_s, double duration_s, double f) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = {{0.0, f * semitones(r.range(-2.0, 0.0))}, {1.0, f * semitones(r.range(-1.0, 2.0))}};
    set_cat_voice(s, r, 0.01, 0.06);
    make_trill(s, r, r.range(0.4, 0.7));
    s.attack_s = 0.04;
    s.release_s = std::min(0.06, 0.3 * duration_s);
    return s;
}

// Breath turbulence through the open mouth beside the voice: the noisy spectrum of rough calls.
void add_turbulence(Segment& s, double level) {
    s.hiss_bands = {{1100.0, 900.0, 0.5}, {2600.0, 1400.0, 0.8}, {4600.0, 2200.0, 0.6}};
    s.hiss = Track{level};
}

// One breath of a purr: laryngeal pulses at 24 to 31 Hz (each edge of the slow source rings
// the low, wide resonances) with breath noise gated by the pulses. Breathing in is a little
// faster, quieter and noisier than breathing out.
Segment purr_breath(Random& r, double start_s, double duration_s, double rate_hz, bool inhale) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = Track{rate_hz * (inhale ? r.range(1.03, 1.1) : 1.0)};
    s.formant_hz[0] = Track{r.range(250.0, 400.0)};
    s.formant_hz[1] = Track{r.range(800.0, 1100.0)};
    s.formant_hz[2] = Track{r.range(1800.0, 2400.0)};
    set_bandwidths(s, {200.0, 300.0, 500.0, 500.0, 500.0});
    s.tilt_hz = Track{r.range(1200.0, 2000.0)};
    s.first_harmonic_gain = 1.0;
    s.jitter = r.range(0.02, 0.04);
    s.shimmer = r.range(0.1, 0.2);
    s.flutter = 0.0;
    s.breath = Track{inhale ? 0.5 : 0.3};
    s.rasp = Track{inhale ? 0.06 : 0.03};
    const double loud = inhale ? r.range(0.55, 0.75) : 1.0;
    s.level = {{0.0, 0.6 * loud}, {0.3, loud}, {0.8, 0.9 * loud}, {1.0, 0.5 * loud}};
    s.attack_s = 0.04;
    s.release_s = 0.05;
    return s;
}

// A trill running into a meow: rippled low onset, then rising about 7 st to a late peak.
Segment trill_meow(Random& r, double start_s, double duration_s, double f, double tract_cm) {
    Segment s = adult_meow(r, start_s, duration_s, f, tract_cm);
    const double q = r.range(0.25, 0.4);
    s.f0_hz = {{0.0, f * semitones(-5.8)},
               {q, f * semitones(-4.0)},
               {r.range(0.65, 0.8), f * semitones(1.3)},
               {1.0, f * semitones(-1.0)}};
    const Track mouth = {{0.0, 0.05}, {q, 0.08}, {q + 0.25, 1.0}, {0.85, 0.55}, {1.0, 0.15}};
    set_cat_formants(s, tract_cm, mouth);
    s.level = level_of_mouth(mouth).map([](double v) { return std::max(v, 0.6); });
    s.nasal_pole_hz = Track{250.0};
    s.nasal_zero_hz = {{0.0, 1800.0}, {0.06, 1800.0}, {0.15, 250.0}};
    s.am_hz = r.range(22.0, 35.0);
    s.am_depth = {{0.0, 0.75}, {q, 0.75}, {q + 0.08, 0.0}};
    return s;
}

// A chirp: very fast attack, held for a third, then falling by about 23 dB, with a puff of
// noise near two thirds.
Segment chirp(Random& r, double start_s, double duration_s, double scale) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = {{0.0, 828.0 * scale}, {0.3, 768.0 * scale}, {1.0, 423.0 * scale}};
    const double k = r.range(0.9, 1.1);
    set_formants(s, 0, {875.0, 1944.0, 2409.0, 3800.0}, k);
    set_cat_voice(s, r, 0.006, 0.08);
    s.level = {{0.0, 1.0}, {0.33, 1.0}, {1.0, 0.07}};
    s.rasp = {{0.0, 0.0}, {0.55, 0.0}, {0.66, 0.12}, {0.8, 0.0}};
    s.attack_s = 0.002;
    s.release_s = 0.01;
    return s;
}

double chirp_scale(Random& r) {
    return r.range(0.75, 1.05);
}

// Random points of a slow mouth glide ("au-au-au"), one every 0.2 to 0.5 s.
Track glide(Random& r, double duration_s, double lo, double hi) {
    Track t{{0.0, lo}};
    double x = 0.0;
    while (x < 1.0) {
        x += r.range(0.2, 0.5) / duration_s;
        t.add(std::min(1.0, x), r.range(lo, hi));
    }
    return t;
}

// The pitch of the span [from, to] of a contour moved by st, reached within edge: a jump
// into another register and back.
Track with_register_jump(const Track& base, double from, double to, double st, double edge) {
    constexpr int points = 16;
    std::vector<double> at;
    for (int i = 0; i <= points; ++i) {
        at.push_back(static_cast<double>(i) / points);
    }
    for (const double x : {from, from + edge, to, to + edge}) {
        at.push_back(std::min(1.0, x));
    }
    std::sort(at.begin(), at.end());
    const auto inside = [&](double x) {
        if (x <= from || x >= to + edge) {
            return 0.0;
        }
        return x < from + edge ? (x - from) / edge : x > to ? 1.0 - (x - to) / edge : 1.0;
    };
    Track out{{0.0, base.at(0.0)}};
    for (const double x : at) {
        if (x > 0.0) {
            out.add(x, base.at(x) * semitones(st * inside(x)));
        }
    }
    return out;
}

// Short breaks of the voice (the breath goes on), each 30 to 70 ms.
Track voice_breaks(Random& r, double duration_s, int count) {
    Track voicing{1.0};
    double x = 0.0;
    for (int i = 0; i < count; ++i) {
        x = std::min(0.9, x + r.range(0.15, 0.45));
        const double half = 0.5 * r.range(0.03, 0.07) / duration_s;
        voicing.add(x - half, 1.0);
        voicing.add(x, r.range(0.05, 0.25));
        voicing.add(x + half, 1.0);
        x += half;
    }
    return voicing;
}

// How a long call's pitch moves: not a regular vibrato but a slow, irregular wander (a
// smoothed random walk), now and then a jump into another register, and short breaks.
void set_long_call_pitch_motion(Segment& s, Random& r, double wander_st) {
    s.vibrato_st = 0.0;
    s.flutter = r.range(0.03, 0.1);
    s.wander_st = wander_st;
    s.wander_period_s = r.range(0.25, 0.5);
    if (s.duration_s > 0.7 && r.chance(0.5)) {
        const double from = r.range(0.25, 0.7);
        const double to = std::min(0.95, from + r.range(0.1, 0.3));
        const double st = (r.chance(0.5) ? 1.0 : -1.0) * r.range(3.0, 6.0);
        s.f0_hz = with_register_jump(s.f0_hz, from, to, st, 0.02 / s.duration_s);
    }
    if (s.duration_s > 0.5) {
        s.voicing = voice_breaks(r, s.duration_s, r.integer(0, 2));
    }
}

Segment howl(Random& r, double start_s, double duration_s, double f) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = {{0.0, f * semitones(-r.range(0.5, 2.0))},
               {0.2, f},
               {1.0, f * semitones(r.range(-3.0, 0.5))}};
    const double k = r.range(0.9, 1.1);
    const Track mouth = glide(r, duration_s, 0.25, 0.8);
    const Track front = glide(r, duration_s, 0.0, 1.0);
    s.formant_hz[0] = mouth.map([k](double m) { return k * (450.0 + 700.0 * m); });
    s.formant_hz[1] = front.map([k](double m) { return k * (1500.0 + 500.0 * m); });
    set_formants(s, 2, {3287.0, 4300.0, 5800.0}, k);
    set_bandwidths(s, {130.0, 200.0, 300.0, 400.0, 500.0});
    s.level = level_of_mouth(mouth);
    set_cat_voice(s, r, 0.01, 0.06);
    s.tilt_hz = Track{r.log_range(4000.0, 7000.0)}; // high vocal effort: bright
    set_long_call_pitch_motion(s, r, r.range(0.8, 1.6));
    s.rough_st = r.range(0.1, 0.3);
    s.am_hz = r.range(25.0, 40.0);
    s.am_depth = Track{r.range(0.05, 0.2)};
    s.attack_s = r.range(0.1, 0.2);
    s.release_s = r.range(0.2, 0.3);
    return s;
}

// One heat call: 480 -> 552 -> 501 Hz (scaled), F1 closing from 1500 to 500 Hz.
Segment heat_call(Random& r, double start_s, double duration_s, double scale) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = {{0.0, 480.0 * scale}, {0.45, 552.0 * scale}, {1.0, 501.0 * scale}};
    const double k = r.range(0.9, 1.1);
    s.formant_hz[0] = {{0.0, 1500.0 * k}, {1.0, 500.0 * k}};
    set_formants(s, 1, {2100.0, 3600.0, 5500.0}, k);
    set_bandwidths(s, {150.0, 200.0, 300.0, 400.0, 500.0});
    const Track mouth = {{0.0, 0.0}, {0.3, 0.52}, {0.7, 0.57}, {1.0, 0.0}};
    s.level = level_of_mouth(mouth);
    set_cat_voice(s, r, 0.012, 0.06);
    s.rough_st = 0.3;
    s.rough_hold_s = 0.02;
    s.am_hz = 40.0;
    s.am_depth = Track{0.2};
    set_long_call_pitch_motion(s, r, r.range(0.7, 1.3));
    s.attack_s = 0.08;
    s.release_s = 0.12;
    return s;
}

// Low, rough, pulse-modulated voice with subharmonics and a noisy spectrum.
Segment growl(Random& r, double start_s, double duration_s, double f) {
    Segment s = timed(start_s, duration_s);
    const double e = r.range(1.5, 4.0);
    s.f0_hz = {{0.0, f * semitones(-e / 2)},
               {r.range(0.3, 0.6), f * semitones(e / 2)},
               {1.0, f * semitones(-e / 2)}};
    const double k = r.range(0.9, 1.15);
    set_formants(s, 0, {450.0, 1100.0, 2600.0, 3600.0}, k);
    set_bandwidths(s, {150.0, 250.0, 350.0, 450.0, 500.0});
    s.level = glide(r, duration_s, 0.6, 1.0);
    set_cat_voice(s, r, 0.02, 0.15);
    s.tilt_hz = Track{r.range(1500.0, 2500.0)};
    s.rough_st = r.range(1.0, 1.4);
    s.rough_hold_s = 0.006;
    s.subharmonic = Track{r.range(0.3, 0.6)};
    s.rasp = Track{r.range(0.12, 0.2)};
    add_turbulence(s, r.range(0.3, 0.5));
    s.am_hz = r.range(20.0, 35.0);
    s.am_depth = Track{r.range(0.3, 0.6)};
    s.attack_s = 0.1;
    s.release_s = 0.15;
    return s;
}

// Turbulence through the tensely open mouth: broad resonances at about 1.1, 2.6 and 4.6 kHz
// (and 8 kHz) over a roll-off of about 8 dB per octave. A sharp onset, a quick swell to the
// peak, then a decay of some tenths of a second.
Segment hiss(Random& r, double start_s, double duration_s) {
    Segment s = timed(start_s, duration_s);
    s.voicing = Track{0.0};
    const double k = r.range(0.9, 1.1);
    s.hiss_bands = {{1100.0 * k, 700.0, 1.0},
                    {2600.0 * k, 1200.0, 0.3},
                    {4600.0 * k, 2000.0, 0.12},
                    {8000.0 * k, 3000.0, r.range(0.03, 0.05)}};
    s.hiss_tilt_hz = r.range(1500.0, 2500.0);
    s.hiss = Track{1.0};
    const double swell = r.range(0.02, 0.075) / duration_s;
    const double settle = std::min(0.5, swell + 0.15 / duration_s);
    s.level = {{0.0, 0.3}, {swell, 1.0}, {settle, r.range(0.75, 0.9)}, {1.0, r.range(0.08, 0.15)}};
    s.attack_s = r.range(0.005, 0.015);
    s.release_s = r.range(0.1, 0.2);
    return s;
}

// An impulsive broadband burst: attack under 5 ms, decay over a few tens of milliseconds.
Segment spit(Random& r, double start_s) {
    Segment s;
    s.start_s = start_s;
    s.duration_s = r.range(0.03, 0.07);
    s.voicing = Track{0.0};
    s.hiss_bands = {{1500.0, 2500.0, 0.7}, {4000.0, 4000.0, 1.0}, {7500.0, 5000.0, 0.9}};
    s.hiss = Track{1.0};
    s.level = {{0.0, 0.6}, {0.3, 0.15}, {1.0, 0.02}};
    s.attack_s = 0.002;
    s.release_s = 0.005;
    return s;
}

// A scream: a high plateau (388 -> 669 -> 392 Hz scaled), harsh jitter, subharmonics over
// about a third of the call, an abrupt onset.
Segment scream(Random& r, double start_s, double duration_s, double scale) {
    Segment s = timed(start_s, duration_s);
    s.f0_hz = {{0.0, 388.0 * scale},
               {0.2, 385.0 * scale},
               {0.35, 669.0 * scale},
               {0.75, 663.0 * scale},
               {1.0, 392.0 * scale}};
    const double k = r.range(0.9, 1.1);
    s.formant_hz[0] = {{0.0, 1800.0 * k}, {1.0, 1000.0 * k}};
    set_formants(s, 1, {2400.0, 3600.0, 4800.0}, k);
    set_bandwidths(s, {200.0, 300.0, 400.0, 500.0, 500.0});
    s.level = {{0.0, 0.8}, {0.35, 1.0}, {0.75, 1.0}, {1.0, 0.7}};
    set_cat_voice(s, r, 0.02, 0.15);
    s.tilt_hz = Track{r.range(5000.0, 8000.0)};
    s.rough_st = r.range(1.2, 1.9);
    s.rough_hold_s = 0.006;
    const double sub_from = r.range(0.2, 0.45);
    s.subharmonic = {
        {sub_from, 0.0}, {sub_from + 0.03, 0.6}, {sub_from + 0.32, 0.6}, {sub_from + 0.35, 0.0}};
    s.breath = Track{r.range(0.06, 0.1)};
    s.rasp = Track{r.range(0.02, 0.04)};
    add_turbulence(s, r.range(0.1, 0.25));
    s.attack_s = r.range(0.005, 0.015);
    s.release_s = 0.1;
    return s;
}

Segment snarl(Random& r, double start_s, double duration_s) {
    Segment s = timed(start_s, duration_s);
    const double scale = r.range(0.9, 1.1);
    s.f0_hz = {{0.0, 193.0 * scale}, {0.35, 454.0 * scale}, {1.0, 434.0 * scale}};
    s.formant_hz[0] = {{0.0, 1500.0}, {1.0, 2000.0}};
    s.formant_hz[1] = Track{2500.0};
    s.formant_hz[2] = Track{3500.0};
    set_bandwidths(s, {300.0, 350.0, 400.0, 500.0, 500.0});
    set_cat_voice(s, r, 0.02, 0.15);
    s.rough_st = 0.8;
    s.subharmonic = {{0.0, 0.0}, {0.2, 0.5}, {0.95, 0.5}};
    s.rasp = Track{0.05};
    s.attack_s = 0.003;
    s.release_s = 0.08;
    return s;
}

// The peak a recording is brought to: just below full scale, a little different each time.
double peak_level(Random& r) {
    return r.range(-2.9, -1.1);
}

// Lead-in silence before the first sound, as a recording would have.
double lead(Random& r) {
    return r.range(0.005, 0.03);
}

// The meow's variants by vowel and voice: the plain [iau] meow, the high [i]-like mew, the
// rounded, falling moan and the raspy, nasal squeak.
void make_meow_variant(Segment& s, Random& r, double f) {
    const auto scale = [](double k) { return [k](double hz) { return hz * k; }; };
    switch (r.pick({60, 15, 15, 10})) {
    case 1: // mew: a narrower jaw, a fronter tongue
        s.formant_hz[0] = s.formant_hz[0].map(scale(0.8));
        s.formant_hz[1] = s.formant_hz[1].map(scale(1.1));
        break;
    case 2: // moan: rounded lips lower F1 and F2, the pitch falls
        s.formant_hz[0] = s.formant_hz[0].map(scale(0.8));
        s.formant_hz[1] = s.formant_hz[1].map(scale(0.75));
        s.f0_hz = {
            {0.0, f * semitones(1.0)}, {0.3, f * semitones(1.5)}, {1.0, f * semitones(-3.0)}};
        break;
    case 3: // squeak: rough and nasal throughout
        s.rough_st = r.range(0.2, 0.4);
        s.rough_hold_s = 0.01;
        s.breath = Track{r.range(0.06, 0.1)};
        s.nasal_zero_hz = {{0.0, 1000.0}, {0.1, 1000.0}, {0.3, 1400.0}};
        break;
    default:
        break;
    }
}

Design meow_design(Random& r) {
    Design d;
    const double tract = r.range(8.0, 9.5);
    const double f = adult_f0(r);
    const double start = lead(r);
    d.segments.push_back(adult_meow(r, start, r.log_range(0.45, 1.05), f, tract));
    make_meow_variant(d.segments[0], r, f);
    // Now and then a meow comes as a short pair, the second one lower and shorter.
    if (d.segments[0].duration_s < 0.6 && r.chance(0.25)) {
        const double second = d.segments[0].end_s() + r.range(0.08, 0.2);
        d.segments.push_back(
            adult_meow(r, second, r.range(0.25, 0.35), f * semitones(-1.5), tract));
    }
    d.peak_db = peak_level(r);
    return d;
}

Design kitten_design(Random& r, bool scared) {
    Design d;
    const double start = lead(r);
    const double duration = r.log_range(0.3, 0.84);
    d.segments.push_back(kitten_mew(r, start, duration, kitten_f0(r), scared));
    d.peak_db = peak_level(r);
    return d;
}

Design trill_meow_design(Random& r) {
    Design d;
    const double start = lead(r);
    const double duration = r.range(0.5, 1.1);
    const double f = adult_f0(r);
    d.segments.push_back(trill_meow(r, start, duration, f, r.range(8.0, 10.0)));
    d.peak_db = peak_level(r);
    return d;
}

Design chirps_design(Random& r) {
    Design d;
    const double scale = chirp_scale(r);
    double t = lead(r);
    const int count = r.integer(2, 4);
    for (int i = 0; i < count; ++i) {
        const double duration = r.range(0.07, 0.14);
        d.segments.push_back(chirp(r, t, duration, scale * semitones(r.range(-1.0, 1.0))));
        t = d.segments.back().end_s() + r.range(0.06, 0.14);
    }
    d.peak_db = peak_level(r);
    return d;
}

// A run of short chirps, trills and mews with one cat's voice, up to about a second.
Design talking_design(Random& r, bool purr_first) {
    Design d;
    const double f = std::clamp(480.0 * semitones(2.0 * r.gauss()), 330.0, 700.0);
    const double tract = r.range(8.0, 10.0);
    double t = lead(r);
    if (purr_first) {
        // Breathing out, a short pause, breathing in.
        const double pulses_hz = r.range(24.0, 31.0);
        d.segments.push_back(purr_breath(r, t, r.range(0.3, 0.45), pulses_hz, false));
        t = d.segments.back().end_s() + r.range(0.04, 0.1);
        d.segments.push_back(purr_breath(r, t, r.range(0.2, 0.32), pulses_hz, true));
        t = d.segments.back().end_s() + r.range(0.03, 0.08);
    }
    const double limit_s = purr_first ? 1.25 : 1.15;
    while (d.segments.size() < 6) {
        const int what = r.pick({3, 3, 3});
        const double dur = what == 0   ? r.range(0.08, 0.14)
                           : what == 1 ? r.range(0.12, 0.22)
                                       : r.range(0.15, 0.28);
        if (t + dur > limit_s) {
            break;
        }
        const double fi = f * semitones(r.range(-2.0, 2.0));
        if (what == 0) {
            d.segments.push_back(chirp(r, t, dur, fi / 700.0));
        } else if (what == 1) {
            d.segments.push_back(trill(r, t, dur, fi));
        } else {
            d.segments.push_back(trill_meow(r, t, dur, fi, tract));
        }
        t = d.segments.back().end_s() + r.range(0.03, 0.1);
    }
    d.peak_db = peak_level(r);
    return d;
}

Design howl_design(Random& r) {
    Design d;
    const double f = std::clamp(365.0 * semitones(2.5 * r.gauss()), 270.0, 480.0);
    if (r.chance(0.3)) {
        const double start = lead(r);
        const Segment first = howl(r, start, r.range(0.6, 1.2), f);
        d.segments.push_back(first);
        const double second = first.end_s() + r.range(0.1, 0.3);
        const double duration = r.range(0.6, 1.2);
        d.segments.push_back(howl(r, second, duration, f * semitones(r.range(-2.0, 1.0))));
    } else {
        const double start = lead(r);
        d.segments.push_back(howl(r, start, r.log_range(1.0, 2.7), f));
    }
    d.peak_db = peak_level(r);
    return d;
}

Design caterwaul_design(Random& r) {
    Design d;
    const double scale = r.range(0.75, 1.05);
    double t = lead(r);
    const int count = r.integer(2, 3);
    for (int i = 0; i < count; ++i) {
        const double duration = r.range(0.6, 0.95);
        d.segments.push_back(heat_call(r, t, duration, scale * semitones(r.range(-1.5, 1.5))));
        t = d.segments.back().end_s() - r.range(-0.1, 0.08);
    }
    d.peak_db = peak_level(r);
    return d;
}

Design kitten_call_design(Random& r) {
    Design d;
    const double f = std::clamp(1200.0 * semitones(2.0 * r.gauss()), 900.0, 1500.0);
    double t = lead(r);
    const int count = r.integer(2, 4);
    for (int i = 0; i < count; ++i) {
        const double duration = r.range(0.3, 0.5);
        Segment s = kitten_mew(r, t, duration, f * semitones(r.range(-1.5, 1.5)), false);
        set_long_call_pitch_motion(s, r, r.range(0.5, 0.9));
        s.rough_st = 0.2;
        d.segments.push_back(s);
        t = s.end_s() + r.range(0.05, 0.15);
    }
    d.peak_db = peak_level(r);
    return d;
}

// Two cats answering each other: a higher yowling voice and a lower, rougher one.
Design quarrel_design(Random& r) {
    Design d;
    const double high = std::clamp(380.0 * semitones(2.0 * r.gauss()), 300.0, 460.0);
    const double low = high * semitones(-r.range(8.0, 12.0));
    const double total_s = r.range(1.6, 2.9);
    bool high_turn = r.chance(0.5);
    bool low_has_called = false;
    double t = lead(r);
    while (t < total_s - 0.3) {
        const double dur = std::min(r.range(0.3, 0.65), total_s - t);
        if (!high_turn && low_has_called && r.chance(0.2)) {
            // Once it has called, the lower cat may hiss back instead.
            d.segments.push_back(hiss(r, t, std::min(dur, 0.4)));
            t = d.segments.back().end_s() + r.range(0.0, 0.1);
            high_turn = true;
            continue;
        }
        Segment s = howl(r, t, dur, high_turn ? high : low);
        if (!high_turn) {
            low_has_called = true;
            s.subharmonic = Track{r.range(0.15, 0.3)};
            s.rough_st = r.range(0.3, 0.5);
            s.rasp = Track{0.04};
            s.tilt_hz = Track{2500.0};
        }
        s.attack_s = 0.05;
        s.release_s = std::min(0.12, 0.3 * dur);
        d.segments.push_back(s);
        t = s.end_s() + r.range(-0.08, 0.12);
        high_turn = !high_turn;
    }
    d.peak_db = peak_level(r);
    return d;
}

// A howl whose pitch drops into the growl register and turns rough.
Design howl_growl_design(Random& r) {
    Design d;
    const double f = r.range(330.0, 420.0);
    const double start = lead(r);
    Segment s = howl(r, start, r.range(1.6, 2.7), f);
    s.f0_hz = {{0.0, f * semitones(-2.0)},
               {0.15, f * semitones(1.0)},
               {0.45, 110.0},
               {0.6, 92.0},
               {1.0, 80.0}};
    s.wander_st = 0.8;
    s.subharmonic = {{0.4, 0.0}, {0.55, 0.5}, {1.0, 0.6}};
    s.rasp = {{0.0, 0.01}, {0.5, 0.05}, {1.0, 0.08}};
    s.rough_st = 0.6;
    s.am_hz = 25.0;
    s.am_depth = {{0.0, 0.05}, {0.5, 0.4}};
    s.tilt_hz = {{0.0, 5000.0}, {0.6, 1500.0}};
    d.segments.push_back(s);
    d.peak_db = peak_level(r);
    return d;
}

Design growl_design(Random& r) {
    Design d;
    const double f = std::clamp(125.0 * semitones(2.5 * r.gauss()), 85.0, 165.0);
    const double start = lead(r);
    d.segments.push_back(growl(r, start, r.log_range(0.8, 2.4), f));
    d.peak_db = peak_level(r);
    return d;
}

Design hiss_design(Random& r, bool spit_first) {
    Design d;
    double t = lead(r);
    if (spit_first) {
        d.segments.push_back(spit(r, t));
        t = d.segments.back().end_s() + r.range(0.03, 0.08);
    }
    d.segments.push_back(hiss(r, t, r.range(0.45, 1.0)));
    d.peak_db = peak_level(r);
    return d;
}

Design scream_design(Random& r) {
    Design d;
    const double start = lead(r);
    const double duration = r.range(0.5, 1.5);
    d.segments.push_back(scream(r, start, duration, r.range(0.95, 1.4)));
    d.peak_db = peak_level(r);
    return d;
}

// A snarl with a hissed tail.
Design snarl_design(Random& r) {
    Design d;
    const double start = lead(r);
    const Segment s = snarl(r, start, r.range(0.45, 0.6));
    d.segments.push_back(s);
    Segment tail = hiss(r, s.end_s() - 0.05, r.range(0.2, 0.35));
    tail.attack_s = 0.03;
    d.segments.push_back(tail);
    d.peak_db = peak_level(r);
    return d;
}

} // namespace

double Design::end_s() const {
    double end = 0.0;
    for (const Segment& s : segments) {
        end = std::max(end, s.end_s());
    }
    return end + tail_s;
}

Design design_cat_call(Kind kind, Random& r) {
    switch (kind) {
    case Kind::meow:
        return meow_design(r);
    case Kind::kitten:
        return kitten_design(r, false);
    case Kind::scared_kitten:
        return kitten_design(r, true);
    case Kind::trill_meow:
        return trill_meow_design(r);
    case Kind::chirp:
        return chirps_design(r);
    case Kind::talking:
        return talking_design(r, false);
    case Kind::purr_talk:
        return talking_design(r, true);
    case Kind::howl:
        return howl_design(r);
    case Kind::caterwaul:
        return caterwaul_design(r);
    case Kind::kitten_call:
        return kitten_call_design(r);
    case Kind::quarrel:
        return quarrel_design(r);
    case Kind::howl_growl:
        return howl_growl_design(r);
    case Kind::growl:
        return growl_design(r);
    case Kind::hiss:
        return hiss_design(r, false);
    case Kind::spit_hiss:
        return hiss_design(r, true);
    case Kind::scream:
        return scream_design(r);
    case Kind::snarl:
    default:
        return snarl_design(r);
    }
}

} // namespace resources::recordings
