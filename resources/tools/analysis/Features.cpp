/*
 * Measures recordings for comparison: pitch track, level, noisiness and spectral centre, with
 * separate figures for vibrato, onset, modulation and bursts. The main pass, measure, cuts the
 * samples at their own rate into overlapping frames, marks those near the loudest as active, and
 * sends the active ones to window_pitch, which reads a second copy of the signal at the common
 * rate. Spectra of some active frames gather in a SpectrumSums that becomes flatness and centroid
 * at the end. The Features methods hold no results of their own: they derive statistics from the
 * stored pitch frames, so measure has to fill those first. The other functions work directly on
 * samples or on a pitch track and share only the small helpers.
 */
#include "resources/tools/analysis/Features.h"

#include "resources/tools/analysis/Fft.h"
#include "resources/tools/analysis/Resample.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace resources::analysis {

namespace {

constexpr double level_frame_s = 0.03;
// Three periods of the lowest fundamental fall below this only when that fundamental is above 200
// Hz.
constexpr double min_pitch_window_s = 0.015;
// Below the loudest frame; 25 dB is a power ratio of about 316.
constexpr double active_range_db = 25.0;
// A frame is periodic when its normalised autocorrelation peak reaches this.
constexpr double periodicity_threshold = 0.6;
// Among the correlation peaks, the first one this close to the best one is the period: it
// avoids reporting a multiple of the true period.
constexpr double first_peak_share = 0.9;
constexpr std::size_t spectrum_size = 1024;
// Limits flatness only; the centroid takes in the bins below it too.
constexpr double flatness_floor_hz = 200.0;
// Upper limit for flatness as a share of the sample rate, a little under the Nyquist share of 0.5.
constexpr double band_share = 0.45;

// The floor keeps the logarithm finite: zero power reads as -200 dB.
double power_db(double power) {
    return 10.0 * std::log10(std::max(power, 1e-20));
}

// A window that runs past the end is averaged over the samples it does contain; one that starts at
// or beyond the end gives 0.
double mean_square(const std::vector<double>& x, std::size_t first, std::size_t count) {
    double sum = 0.0;
    const std::size_t end = std::min(x.size(), first + count);
    for (std::size_t i = first; i < end; ++i) {
        sum += x[i] * x[i];
    }
    return end > first ? sum / static_cast<double>(end - first) : 0.0;
}

// Normalised square difference function (McLeod) of one window, by FFT; its first strong peak
// gives the period.
PitchFrame window_pitch(const std::vector<double>& x, std::size_t first, std::size_t width,
                        double rate, double lo_hz, double hi_hz) {
    PitchFrame out;
    // Padding to twice the width keeps the circular autocorrelation from wrapping round onto the
    // lags that are read.
    const std::size_t size = next_power_of_two(2 * width);
    std::vector<std::complex<double>> a(size);
    std::vector<double> squares(width + 1, 0.0); // prefix sums of x^2
    for (std::size_t i = 0; i < width; ++i) {
        // Past the end of the signal the window is filled with zeros, so late frames need no
        // special case.
        const double v = first + i < x.size() ? x[first + i] : 0.0;
        a[i] = v;
        squares[i + 1] = squares[i] + v * v;
    }
    // The inverse transform of the power spectrum is the autocorrelation, at every lag at once. It
    // comes out unscaled, hence the division by size further down.
    fft(a);
    for (auto& v : a) {
        v = std::norm(v);
    }
    fft(a, true);
    // Lags are periods in samples, so the highest pitch sets the shortest. At 16000 Hz, 100 to
    // 1000 Hz gives lags 16 to 161. The minimum of 2 leaves a valid lag below it, and the cap at
    // width / 2 keeps at least half the window overlapping itself.
    const auto min_lag = std::max<std::size_t>(2, static_cast<std::size_t>(rate / hi_hz));
    const auto max_lag = std::min(width / 2, static_cast<std::size_t>(rate / lo_hz) + 1);
    // Fewer than three lags leave too little to search; the frame is returned unmeasured.
    if (min_lag + 2 > max_lag) {
        return out;
    }
    // One lag more is filled on each side of the range, because the peak test and the parabola
    // read both neighbours.
    std::vector<double> nsdf(max_lag + 2, 0.0);
    for (std::size_t lag = min_lag - 1; lag <= max_lag + 1; ++lag) {
        const double r = a[lag].real() / static_cast<double>(size);
        // Energy of the two stretches being compared, the first width - lag samples and the last
        // width - lag, read from the prefix sums. With it 2r / m stays within -1..1 and reaches 1
        // for an exact repeat.
        const double m = squares[width - lag] + (squares[width] - squares[lag]);
        nsdf[lag] = m > 0.0 ? 2.0 * r / m : 0.0;
    }
    double best = 0.0;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag) {
        best = std::max(best, nsdf[lag]);
    }
    // Set before the threshold test, so that aperiodic frames carry a clarity as well;
    // harmonicity_db reads it.
    out.clarity = std::clamp(best, 0.0, 1.0);
    if (best < periodicity_threshold) {
        return out;
    }
    // With peaks of 0.95 at lag 100 and 0.97 at lag 200, the bar is 0.9 * 0.97 = 0.873, so lag 100
    // is taken and the pitch is not reported an octave low.
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag) {
        const bool peak = nsdf[lag] >= nsdf[lag - 1] && nsdf[lag] >= nsdf[lag + 1];
        if (peak && nsdf[lag] >= first_peak_share * best) {
            // Parabolic interpolation of the peak position.
            const double p = nsdf[lag - 1];
            const double q = nsdf[lag];
            const double r = nsdf[lag + 1];
            const double den = p - 2.0 * q + r;
            // Vertex of the parabola through the three points, in lags: 0.8, 0.9, 0.86 gives 0.5 *
            // -0.06 / -0.14, about +0.21.
            const double shift = den != 0.0 ? 0.5 * (p - r) / den : 0.0;
            out.f0_hz = rate / (static_cast<double>(lag) + shift);
            return out;
        }
    }
    // Reached when no local peak in the range is strong enough, as when the curve is highest at an
    // edge and still rising outward. Clarity is set but no pitch is.
    return out;
}

// Centroid sums over every frame; flatness is measured per frame and averaged, so that the
// loudness of a frame does not weigh on it.
struct SpectrumSums {
    double flatness_sum = 0.0;
    int frames = 0;
    double weighted = 0.0;
    double total = 0.0;
};

// Adds one power spectrum to the sums. The centroid sums are weighted by power, so loud frames
// count for more there; bin 0 is skipped, which keeps a constant offset out.
void add_spectrum(const std::vector<double>& p, double rate, SpectrumSums& s) {
    const double bin_hz = rate / spectrum_size;
    double log_sum = 0.0;
    double sum = 0.0;
    int bins = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double f = static_cast<double>(k) * bin_hz;
        s.weighted += f * p[k];
        s.total += p[k];
        if (f >= flatness_floor_hz && f <= band_share * rate) {
            // The small addend keeps the logarithm finite for an empty bin.
            log_sum += std::log(p[k] + 1e-30);
            sum += p[k];
            ++bins;
        }
    }
    // Flatness is the geometric mean over the arithmetic mean: 1 for equal bins, near 0 for a few
    // strong ones. Powers 1 and 4 give 2 / 2.5 = 0.8. A frame without power in the band is not
    // counted.
    if (bins > 0 && sum > 0.0) {
        s.flatness_sum += std::exp(log_sum / bins) / (sum / bins);
        ++s.frames;
    }
}

// Nearest rank, without interpolation: for 21 values, 0.95 picks index 19. The vector is taken by
// value because it gets sorted.
double percentile(std::vector<double> v, double share) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(share * static_cast<double>(v.size() - 1)));
    return v[i];
}

// Least-squares line through (x, y).
struct Line {
    double slope = 0.0;
    double offset = 0.0;
};
// Needs y at least as long as x. When all x are equal, or there is a single point, the slope is 0
// and the offset is the mean of y.
Line fit_line(const std::vector<double>& x, const std::vector<double>& y) {
    const auto n = static_cast<double>(x.size());
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double den = n * sxx - sx * sx;
    Line l;
    l.slope = den != 0.0 ? (n * sxy - sx * sy) / den : 0.0;
    l.offset = n > 0.0 ? (sy - l.slope * sx) / n : 0.0;
    return l;
}

// Runs of consecutive periodic frames at least min_frames long, in semitones, 3-point median
// filtered against single-frame tracking errors.
std::vector<std::vector<double>> voiced_runs(const std::vector<PitchFrame>& pitch,
                                             std::size_t min_frames) {
    std::vector<std::vector<double>> runs;
    std::vector<double> run;
    // Goes one step past the end so that a run still open at the last frame is closed and kept
    // like the others.
    for (std::size_t i = 0; i <= pitch.size(); ++i) {
        if (i < pitch.size() && pitch[i].f0_hz > 0.0) {
            // Semitones relative to 100 Hz, so 200 Hz is 12. In semitones a vibrato has the same
            // depth whatever the pitch of the voice.
            run.push_back(12.0 * std::log2(pitch[i].f0_hz / 100.0));
            continue;
        }
        if (run.size() >= min_frames) {
            std::vector<double> smooth(run);
            for (std::size_t k = 1; k + 1 < run.size(); ++k) {
                // Median of the three neighbours: 1, 9, 2 gives max(1, min(9, 2)) = 2. It reads
                // from run, not smooth, so filtered values do not feed the next one; the two end
                // values stay as they are.
                smooth[k] = std::max(std::min(run[k - 1], run[k]),
                                     std::min(std::max(run[k - 1], run[k]), run[k + 1]));
            }
            runs.push_back(smooth);
        }
        run.clear();
    }
    return runs;
}

} // namespace

std::vector<double> Features::periodic_f0() const {
    std::vector<double> out;
    for (const PitchFrame& p : pitch) {
        if (p.active && p.f0_hz > 0.0) {
            out.push_back(p.f0_hz);
        }
    }
    return out;
}

// Share of the active frames that have a pitch; pauses count on neither side.
double Features::periodic_share() const {
    int active = 0;
    int periodic = 0;
    for (const PitchFrame& p : pitch) {
        active += p.active ? 1 : 0;
        periodic += p.active && p.f0_hz > 0.0 ? 1 : 0;
    }
    return active > 0 ? static_cast<double>(periodic) / active : 0.0;
}

double Features::f0_mean_hz() const {
    const std::vector<double> f0 = periodic_f0();
    double sum = 0.0;
    for (const double f : f0) {
        sum += f;
    }
    return f0.empty() ? 0.0 : sum / static_cast<double>(f0.size());
}

double Features::f0_median_hz() const {
    return median(periodic_f0());
}

// Spread between the 5th and 95th percentiles, so that a few mistracked frames do not set it; 200
// to 400 Hz gives 12. The division is sound because periodic_f0 keeps only values above 0.
double Features::f0_range_st() const {
    const std::vector<double> f0 = periodic_f0();
    if (f0.size() < 2) {
        return 0.0;
    }
    return 12.0 * std::log2(percentile(f0, 0.95) / percentile(f0, 0.05));
}

double Features::harmonicity_db() const {
    // Over the periodic frames, as a voice's harmonicity is read; over all active frames when
    // under a fifth of them are periodic (noise).
    std::vector<double> voiced;
    std::vector<double> all;
    for (const PitchFrame& p : pitch) {
        if (p.active) {
            // Clamping keeps the ratio finite and the result within about -30 to +30 dB; a clarity
            // of 0.5 reads as 0 dB.
            const double r = std::clamp(p.clarity, 1e-3, 0.999);
            const double hnr = 10.0 * std::log10(r / (1.0 - r));
            all.push_back(hnr);
            if (p.f0_hz > 0.0) {
                voiced.push_back(hnr);
            }
        }
    }
    // With 50 active frames, 10 periodic ones are enough to use them alone; with 9 the median is
    // over all 50.
    return median(voiced.size() * 5 >= all.size() && !voiced.empty() ? voiced : all);
}

// Both inputs must hold the same recording from the same start: frame times found in wav are used
// to place the pitch windows in at_common_rate.
Features measure(const WavView& wav, const std::vector<double>& at_common_rate, double f0_lo_hz,
                 double f0_hi_hz) {
    Features f;
    const std::vector<double>& x = wav.samples;
    const double rate = wav.rate_hz;
    f.duration_s = static_cast<double>(x.size()) / rate;
    // A peak of 0 is read as 1, so digital silence gives about -90.3 dB instead of minus infinity.
    f.peak_dbfs = 20.0 * std::log10(std::max(1, wav.peak) / 32768.0);
    double sum = 0.0;
    for (const double v : x) {
        sum += v;
    }
    f.dc = x.empty() ? 0.0 : sum / static_cast<double>(x.size());

    // Levels of 30 ms windows every 10 ms; the loudest sets what counts as active.
    const auto frame = static_cast<std::size_t>(level_frame_s * rate);
    const auto hop = static_cast<std::size_t>(pitch_hop_s * rate);
    // Whole windows only: a recording shorter than one has no levels, hence no pitch frames and an
    // RMS of -200. The hop must be at least one sample for the loop to advance.
    std::vector<double> levels;
    for (std::size_t first = 0; first + frame <= x.size(); first += hop) {
        levels.push_back(mean_square(x, first, frame));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    const double floor = loudest * std::pow(10.0, -active_range_db / 10.0);
    const double common = common_rate_hz;
    // Three periods of the lowest fundamental: short enough to follow a moving pitch.
    const auto width = static_cast<std::size_t>(
        std::max(min_pitch_window_s, 3.0 / std::max(f0_lo_hz, 1.0)) * common);
    SpectrumSums sums;
    double active_power = 0.0;
    int active = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        PitchFrame p;
        // In pure silence the floor is 0 and every level would reach it; the second test keeps
        // those frames inactive.
        p.active = levels[i] >= floor && levels[i] > 0.0;
        if (p.active) {
            // The pitch window is centred on the level window.
            const double centre_s = (static_cast<double>(i * hop) + 0.5 * frame) / rate;
            const double start = centre_s * common - 0.5 * static_cast<double>(width);
            // Near the start the centred window would begin before the signal, so it is moved to
            // sample 0.
            const auto first = static_cast<std::size_t>(std::max(0.0, start));
            const PitchFrame measured =
                window_pitch(at_common_rate, first, width, common, f0_lo_hz, f0_hi_hz);
            p.f0_hz = measured.f0_hz;
            p.clarity = measured.clarity;
            // Every third frame is 30 ms apart, one level window, which spares two transforms in
            // three. The index counts all frames, not just active ones. The spectrum is taken at
            // the recording's own rate, unlike the pitch.
            if (i % 3 == 0) {
                add_spectrum(power_spectrum(x, i * hop, spectrum_size), rate, sums);
            }
            // Powers are averaged, not decibels, and pauses do not lower the result.
            active_power += levels[i];
            ++active;
        }
        // Inactive frames are stored too, so that index times hop remains the time; voiced_runs
        // relies on this to see gaps.
        f.pitch.push_back(p);
    }
    f.rms_dbfs = active > 0 ? power_db(active_power / active) : -200.0;
    f.spectral_flatness = sums.frames > 0 ? sums.flatness_sum / sums.frames : 0.0;
    f.centroid_hz = sums.total > 0.0 ? sums.weighted / sums.total : 0.0;
    return f;
}

// How far the pitch movement at 4 to 8 Hz stands out from its surroundings, in dB. Also 0 when no
// voiced run lasts 30 frames.
double vibrato_prominence_db(const std::vector<PitchFrame>& pitch) {
    constexpr std::size_t min_frames = 30;    // 0.3 s
    constexpr std::size_t welch_frames = 100; // 1 s
    constexpr std::size_t size = 512;
    // About 0.195 Hz with a 10 ms hop. Pieces have at most 100 frames, so the long transform
    // refines the grid but not the resolution.
    const double bin_hz = 1.0 / (pitch_hop_s * size);
    std::vector<double> power(size / 2, 0.0);
    bool any = false;
    for (const std::vector<double>& run : voiced_runs(pitch, min_frames)) {
        std::vector<double> t(run.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            t[i] = static_cast<double>(i);
        }
        // A steady glide would spread over the low bins and hide the vibrato, so each run loses
        // its own trend first.
        const Line trend = fit_line(t, run);
        std::vector<double> detrended(run.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            detrended[i] = run[i] - (trend.offset + trend.slope * t[i]);
        }
        // Welch: 1 s pieces, half overlapping, each windowed on its own (shorter runs whole).
        const std::size_t piece = std::min(welch_frames, detrended.size());
        // A run of 250 frames gives pieces at 0, 50, 100 and 150; one of 30 gives a single piece.
        // A tail too short for a whole piece is left out.
        for (std::size_t first = 0; first + piece <= detrended.size(); first += piece / 2) {
            const std::vector<double> p = power_spectrum(detrended, first, size, piece);
            for (std::size_t k = 0; k < p.size(); ++k) {
                power[k] += p[k];
            }
            any = true;
        }
    }
    if (!any) {
        return 0.0;
    }
    // Smoothed over about half a hertz, in dB.
    std::vector<double> smooth_db(power.size());
    for (std::size_t k = 0; k < power.size(); ++k) {
        double sum = 0.0;
        int n = 0;
        // k is unsigned, so the lower limit is tested before subtracting; at the edges the mean is
        // over the bins that exist.
        for (std::size_t j = k >= 2 ? k - 2 : 0; j <= k + 2 && j < power.size(); ++j) {
            sum += power[j];
            ++n;
        }
        smooth_db[k] = power_db(sum / n);
    }
    const auto at = [&](double hz) {
        const auto k = static_cast<std::size_t>(std::lround(hz / bin_hz));
        return smooth_db[std::min(k, smooth_db.size() - 1)];
    };
    // Against the geometric mean of the spectrum a factor below and above: zero for any power
    // law, large for a peak.
    constexpr double apart = 0.6;
    double excess = -100.0;
    // For power falling as 1/f^2, 5 Hz is at -14.0 dB and its references at 3 and 8.33 Hz are at
    // -9.5 and -18.4, whose mean is -14.0 too: the excess is 0.
    for (double hz = 4.0; hz <= 8.0; hz += bin_hz) {
        excess = std::max(excess, at(hz) - 0.5 * (at(hz * apart) + at(hz / apart)));
    }
    return excess;
}

// Level from 15 to 45 ms after the onset against the loudest 30 ms near it: close to 0 when the
// sound is strong at once, well below when it builds up. A power of 0.001 against 0.1 gives -20
// dB.
double onset_to_peak_db(const std::vector<double>& x, double rate_hz) {
    const auto hop = static_cast<std::size_t>(0.005 * rate_hz);
    const auto peak_frame = static_cast<std::size_t>(level_frame_s * rate_hz);
    double loudest = 0.0;
    for (std::size_t first = 0; first + peak_frame <= x.size(); first += hop) {
        loudest = std::max(loudest, mean_square(x, first, peak_frame));
    }
    const double threshold = loudest * 1e-4; // -40 dB
    std::size_t onset = 0;
    // The onset is the first 5 ms step within 40 dB of the loudest window. In silence the
    // threshold is 0, nothing is below it, and the onset stays at 0.
    while (onset + hop <= x.size() && mean_square(x, onset, hop) < threshold) {
        onset += hop;
    }
    // The syllable's own vowel: the loudest 30 ms within 0.3 s of the onset.
    const auto end = std::min(x.size(), onset + static_cast<std::size_t>(0.3 * rate_hz));
    double vowel = 0.0;
    for (std::size_t first = onset; first + peak_frame <= end; first += hop) {
        vowel = std::max(vowel, mean_square(x, first, peak_frame));
    }
    const auto from = onset + static_cast<std::size_t>(0.015 * rate_hz);
    const auto count = static_cast<std::size_t>(0.03 * rate_hz);
    return power_db(mean_square(x, from, count)) - power_db(vowel);
}

// Frequency of the strongest envelope component between lo_hz and hi_hz, for the stretch from
// from_s to to_s; an end past the recording is clipped. It returns 0 when the stretch is too short
// or no bin in range has power.
double modulation_rate_hz(const WavView& wav, double from_s, double to_s, double lo_hz,
                          double hi_hz) {
    // The envelope: rectified samples averaged over 2 ms, 500 values a second.
    constexpr double envelope_rate_hz = 500.0;
    const auto step = static_cast<std::size_t>(wav.rate_hz / envelope_rate_hz);
    const auto first = static_cast<std::size_t>(from_s * wav.rate_hz);
    const auto last = std::min(wav.samples.size(), static_cast<std::size_t>(to_s * wav.rate_hz));
    std::vector<double> envelope;
    for (std::size_t i = first; i + step <= last; i += step) {
        double sum = 0.0;
        for (std::size_t j = i; j < i + step; ++j) {
            sum += std::fabs(wav.samples[j]);
        }
        envelope.push_back(sum / static_cast<double>(step));
    }
    if (envelope.size() < 8) {
        return 0.0;
    }
    double mean = 0.0;
    for (const double v : envelope) {
        mean += v / static_cast<double>(envelope.size());
    }
    // Without this the envelope's constant part would leak into the lowest bins and outweigh a
    // slow modulation.
    for (double& v : envelope) {
        v -= mean;
    }
    // Zero padding narrows the bins: one second is 500 values, the size becomes 2048 and a bin is
    // about 0.24 Hz.
    const std::size_t size = next_power_of_two(4 * envelope.size());
    const std::vector<double> p = power_spectrum(envelope, 0, size);
    const double bin_hz = envelope_rate_hz / static_cast<double>(size);
    double best = 0.0;
    double best_hz = 0.0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double hz = static_cast<double>(k) * bin_hz;
        if (hz >= lo_hz && hz <= hi_hz && p[k] > best) {
            best = p[k];
            best_hz = hz;
        }
    }
    return best_hz;
}

// Both limits count as inside; an empty list gives 0.
double share_in_range(const std::vector<double>& f0_hz, double lo, double hi) {
    if (f0_hz.empty()) {
        return 0.0;
    }
    const auto in =
        std::count_if(f0_hz.begin(), f0_hz.end(), [&](double f) { return f >= lo && f <= hi; });
    return static_cast<double>(in) / static_cast<double>(f0_hz.size());
}

int count_bursts(const WavView& wav) {
    constexpr double burst_frame_s = 0.01;
    constexpr double burst_range_db = 30.0;
    constexpr int min_gap_frames = 3;
    const auto frame = static_cast<std::size_t>(burst_frame_s * wav.rate_hz);
    std::vector<double> levels;
    for (std::size_t first = 0; first + frame <= wav.samples.size(); first += frame) {
        levels.push_back(mean_square(wav.samples, first, frame));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    const double floor = loudest * std::pow(10.0, -burst_range_db / 10.0);
    int bursts = 0;
    // Starts as if a full gap had passed, so that a sound in the very first frame counts as a
    // burst.
    int quiet = min_gap_frames;
    for (const double level : levels) {
        // Strictly above, so silence, where floor and levels are all 0, has no bursts. Two quiet
        // frames between loud ones leave one burst; three, or 30 ms, make it two.
        if (level > floor) {
            bursts += quiet >= min_gap_frames ? 1 : 0;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return bursts;
}

// The limits are shares of the whole length, 0 to 1. Windows advance by half their size and only
// that half has to fit, so a part of 512 samples still yields one.
double centroid_of_part(const WavView& wav, double from, double to) {
    const auto first = static_cast<std::size_t>(from * static_cast<double>(wav.samples.size()));
    const auto last = static_cast<std::size_t>(to * static_cast<double>(wav.samples.size()));
    SpectrumSums sums;
    for (std::size_t pos = first; pos + spectrum_size / 2 <= last; pos += spectrum_size / 2) {
        add_spectrum(power_spectrum(wav.samples, pos, spectrum_size), wav.rate_hz, sums);
    }
    return sums.total > 0.0 ? sums.weighted / sums.total : 0.0;
}

// For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3. Sorting works
// on the function's own copy.
double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace resources::analysis
