#pragma once

#include "resources/recordings/Track.h"

#include <array>
#include <vector>

namespace resources::recordings {

class Random;

inline constexpr int formant_count = 5;

// A noise resonance of the hiss branch (frication, turbulence through the open mouth).
struct NoiseBand {
    double freq_hz = 0.0;
    double bandwidth_hz = 0.0;
    double gain = 0.0;
};

// One continuous utterance of a source-filter voice: a glottal-like harmonic source with
// jitter, shimmer, flutter, vibrato and subharmonics, mixed with aspiration and rasp noise,
// through an optional nasal pole-zero pair and a cascade of moving formant resonators, plus a
// parallel branch of noise resonances. Tracks run over the segment's course (0..1).
struct Segment {
    double start_s = 0.0;
    double duration_s = 0.5;

    Track f0_hz{500.0};
    Track level{1.0};
    // A formant whose frequency is 0, or too high for the output rate, is left out.
    std::array<Track, formant_count> formant_hz{};
    std::array<Track, formant_count> bandwidth_hz{Track{100.0}, Track{150.0}, Track{250.0},
                                                  Track{350.0}, Track{450.0}};
    // Nasal pole and zero; equal frequencies cancel (oral sound), both 0 leaves the pair out.
    Track nasal_pole_hz{0.0};
    Track nasal_zero_hz{0.0};
    double nasal_bandwidth_hz = 100.0;

    Track voicing{1.0};
    Track breath{0.0};      // aspiration, gated by the glottal cycle, relative to voicing
    Track rasp{0.0};        // steady noise in the voiced path (growls, screams)
    Track subharmonic{0.0}; // odd half-harmonics relative to the harmonics (period doubling)
    Track tilt_hz{4000.0};  // corner of the source's extra one-pole roll-off
    Track am_depth{0.0};    // amplitude ripple (trills, pulsed growls) at am_hz
    double am_hz = 0.0;
    Track hiss{0.0};
    std::vector<NoiseBand> hiss_bands;
    double hiss_tilt_hz = 0.0; // corner of a one-pole roll-off of the turbulence; 0 for none
    // Resonances of the voiced source in parallel with the cascade, at murmur_mix: the weak
    // upper formants of a nasal murmur, which a cascade behind its low nasal pole would bury.
    std::vector<NoiseBand> murmur_bands;
    Track murmur_mix{0.0};

    // The first harmonic against the -6 dB per octave slope: above 1 like the larger open
    // quotient of a soft voice.
    double first_harmonic_gain = 1.4;
    double jitter = 0.008; // relative deviation of each glottal period
    double shimmer = 0.04; // relative deviation of each cycle's amplitude
    double flutter = 0.25; // slow quasi-periodic F0 drift (0.25 moves 220 Hz by up to +-3 Hz)
    double vibrato_hz = 0.0;
    double vibrato_st = 0.0;
    double rough_st = 0.0; // random F0 steps held for rough_hold_s (harsh calls)
    double rough_hold_s = 0.006;
    // Slow irregular F0 wandering: a smoothed random walk of this typical excursion, a new step
    // about every wander_period_s (the spacing itself varies).
    double wander_st = 0.0;
    double wander_period_s = 0.3;
    double attack_s = 0.05;
    double release_s = 0.1;

    double end_s() const { return start_s + duration_s; }
};

// Adds the segment, rendered at rate_hz, into out (grown as needed). Draws from random in a
// fixed order.
void render_segment(const Segment& segment, double rate_hz, Random& random,
                    std::vector<double>& out);

} // namespace resources::recordings
