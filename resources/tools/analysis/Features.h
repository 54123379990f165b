#pragma once

#include "resources/tools/analysis/WavFile.h"

#include <vector>

namespace resources::analysis {

// One step of the pitch track (10 ms apart).
struct PitchFrame {
    bool active = false;  // within 25 dB of the loudest moment
    double f0_hz = 0.0;   // 0 where the frame shows no clear periodicity
    double clarity = 0.0; // normalised autocorrelation at the period, 0..1
};

inline constexpr double pitch_hop_s = 0.01;

// What a listener would notice, measured.
struct Features {
    double duration_s = 0.0;
    double peak_dbfs = 0.0;
    double rms_dbfs = 0.0; // over the active frames
    double dc = 0.0;       // mean sample, full scale 1
    std::vector<PitchFrame> pitch;
    double spectral_flatness = 0.0; // geometric / arithmetic mean of the power spectrum
    double centroid_hz = 0.0;       // power-weighted mean frequency, whole band

    // The fundamentals of the periodic frames, in time order.
    std::vector<double> periodic_f0() const;
    // Share of the active frames that are periodic.
    double periodic_share() const;
    double f0_mean_hz() const;
    double f0_median_hz() const;
    // 12 log2 of the 95th over the 5th percentile of the fundamental.
    double f0_range_st() const;
    // Median of 10 log10(r / (1 - r)), r the clarity, over the periodic frames (over every
    // active frame when under a fifth of them are periodic).
    double harmonicity_db() const;
};

// The fundamental is searched between f0_lo_hz and f0_hi_hz, on the samples brought to
// common_rate_hz (given as at_common_rate).
Features measure(const WavView& wav, const std::vector<double>& at_common_rate, double f0_lo_hz,
                 double f0_hi_hz);

// How far a regular 4 to 8 Hz modulation of the pitch stands out of its slow and irregular
// motion, dB: in the spectrum of the pitch track (semitones, voiced runs of 0.3 s or more,
// detrended), the largest excess between 4 and 8 Hz of the level at f over the mean level at
// 0.6 f and f / 0.6 (a power law has none). 0 when no run is long enough.
double vibrato_prominence_db(const std::vector<PitchFrame>& pitch);

// Level of a syllable's onset (15 to 45 ms after it starts) against its vowel (the loudest
// 30 ms within 0.3 s of the onset), dB.
double onset_to_peak_db(const std::vector<double>& x, double rate_hz);

// The rate of the strongest amplitude modulation between lo_hz and hi_hz in the samples from
// from_s to to_s (the pulses of a purr, the ripple of a trill), Hz; 0 when the part is silent.
double modulation_rate_hz(const WavView& wav, double from_s, double to_s, double lo_hz,
                          double hi_hz);

// Share of the fundamentals within [lo, hi].
double share_in_range(const std::vector<double>& f0_hz, double lo, double hi);

// Number of separate sounds: runs of 10 ms frames within 30 dB of the loudest, apart by at
// least 30 ms of quieter frames.
int count_bursts(const WavView& wav);

// Spectral centroid of a part of the samples (from, to in 0..1 of the length).
double centroid_of_part(const WavView& wav, double from, double to);

double median(std::vector<double> v);

} // namespace resources::analysis
