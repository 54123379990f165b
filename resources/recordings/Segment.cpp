#include "resources/recordings/Segment.h"

#include "resources/recordings/DetMath.h"
#include "resources/recordings/Filters.h"
#include "resources/recordings/Random.h"

#include <algorithm>
#include <cmath>

namespace resources::recordings {

namespace {

using detmath::two_pi;

// Nothing is placed above this share of the output rate: room for the band edge.
constexpr double band_limit = 0.45;
// Harmonics fade out between this share of the rate and band_limit, so that a harmonic
// crossing the limit as F0 moves does not click.
constexpr double band_taper = 0.36;
constexpr int max_harmonics = 600;
// Coefficients of the moving filters are refreshed this often (0.5 ms).
constexpr double control_rate_hz = 2000.0;
// Klatt's flutter: three slow sines whose sum moves F0 by (FL / 50) * (F0 / 100) Hz, FL the
// flutter in percent (100 times the segment's fraction).
constexpr double flutter_hz[3] = {12.7, 7.1, 4.7};
constexpr double flutter_percent_per_fraction = 100.0;

double raised_cosine(double x) {
    if (x >= 1.0) {
        return 1.0;
    }
    return x <= 0.0 ? 0.0 : 0.5 - 0.5 * detmath::cos(detmath::pi * x);
}

double harmonic_taper(double freq_over_rate) {
    if (freq_over_rate <= band_taper) {
        return 1.0;
    }
    return std::max(0.0, (band_limit - freq_over_rate) / (band_limit - band_taper));
}

// The phase of each harmonic against the fundamental, drawn for each segment and fixed over it,
// so that the pulse shape differs from one voice to the next while its spectrum stays the
// same (two voices at one pitch then do not share a waveform).
struct HarmonicPhases {
    std::vector<double> cos_k; // index k, 1..max_harmonics
    std::vector<double> sin_k;

    explicit HarmonicPhases(Random& random) : cos_k(max_harmonics + 1), sin_k(max_harmonics + 1) {
        for (int k = 1; k <= max_harmonics; ++k) {
            const double phase = two_pi * random.uniform();
            cos_k[k] = detmath::cos(phase);
            sin_k[k] = detmath::sin(phase);
        }
    }
};

// Band-limited sum of harmonics sin(k phase + theta_k) / k (a -6 dB per octave
// glottal-plus-radiation slope), every harmonic below the band limit. Uses the Chebyshev
// recurrences x((k+1) p) = 2 cos(p) x(k p) - x((k-1) p) for sine and cosine. step is 1 for all
// harmonics, 2 for odd only.
double harmonic_sum(double phase, double f0_over_rate, int step, const HarmonicPhases& phases,
                    double first_gain) {
    const int count = std::min(max_harmonics, static_cast<int>(band_limit / f0_over_rate));
    if (count < 1) {
        return 0.0;
    }
    const double s1 = detmath::sin(phase);
    const double c1 = detmath::cos(phase);
    const double c_step = step == 1 ? c1 : 2.0 * c1 * c1 - 1.0;
    double sin_prev = step == 1 ? 0.0 : -s1; // sin((1 - step) phase)
    double cos_prev = step == 1 ? 1.0 : c1;  // cos((1 - step) phase)
    double sin_cur = s1;
    double cos_cur = c1;
    double sum = first_gain * (s1 * phases.cos_k[1] + c1 * phases.sin_k[1]);
    for (int k = 1 + step; k <= count; k += step) {
        const double sin_next = 2.0 * c_step * sin_cur - sin_prev;
        const double cos_next = 2.0 * c_step * cos_cur - cos_prev;
        sin_prev = sin_cur;
        cos_prev = cos_cur;
        sin_cur = sin_next;
        cos_cur = cos_next;
        const double h = sin_cur * phases.cos_k[k] + cos_cur * phases.sin_k[k];
        sum += h * harmonic_taper(k * f0_over_rate) / k;
    }
    return sum;
}

// A random walk of F0 offsets in semitones, pulled back toward 0 so that it wanders rather
// than drifts away, at irregular spacing.
Track make_wander(const Segment& s, Random& random) {
    Track wander(0.0);
    if (s.wander_st <= 0.0) {
        return wander;
    }
    constexpr double pull = 0.6;
    double value = 0.0;
    for (double t = 0.0; t < s.duration_s + s.wander_period_s;) {
        t += s.wander_period_s * random.range(0.5, 1.5);
        value = pull * value + s.wander_st * random.gauss();
        wander.add(t / s.duration_s, value);
    }
    return wander;
}

// One-pole smoothing of the piecewise-linear wander, over this share of its step: rounds the
// corners.
constexpr double wander_smoothing_share = 0.3;

struct FilterBank {
    std::array<Resonator, formant_count> formants;
    std::array<bool, formant_count> formant_used{};
    Resonator nasal_pole;
    AntiResonator nasal_zero;
    bool nasal_used = false;
    std::vector<BandPass> hiss_bands;
    std::vector<double> hiss_gains;
    std::vector<BandPass> murmur_bands;
    std::vector<double> murmur_gains;
    OnePole tilt;
    OnePole hiss_tilt;
    bool hiss_tilt_used = false;

    // The voiced path: tilt, then the nasal pair and the formant cascade, beside the parallel
    // murmur resonances at murmur_mix.
    double filter_source(double y, double murmur_mix) {
        const double source = tilt.process(y);
        y = source;
        if (nasal_used) {
            y = nasal_zero.process(nasal_pole.process(y));
        }
        for (int i = 0; i < formant_count; ++i) {
            if (formant_used[i]) {
                y = formants[i].process(y);
            }
        }
        double parallel = 0.0;
        for (std::size_t i = 0; i < murmur_bands.size(); ++i) {
            parallel += murmur_gains[i] * murmur_bands[i].process(source);
        }
        return y + murmur_mix * parallel;
    }

    // The parallel noise branch, one fresh turbulence sample through every band.
    double turbulence(Random& random) {
        if (hiss_bands.empty()) {
            return 0.0;
        }
        const double white = random.gauss();
        const double noise = hiss_tilt_used ? hiss_tilt.process(white) : white;
        double sum = 0.0;
        for (std::size_t i = 0; i < hiss_bands.size(); ++i) {
            sum += hiss_gains[i] * hiss_bands[i].process(noise);
        }
        return sum;
    }
};

// The bands that the output rate can carry, set up, with their gains.
void add_bands(const std::vector<NoiseBand>& bands, double rate_hz, std::vector<BandPass>& filters,
               std::vector<double>& gains) {
    for (const NoiseBand& band : bands) {
        if (band.freq_hz < band_limit * rate_hz) {
            filters.emplace_back();
            filters.back().set(band.freq_hz, band.bandwidth_hz, rate_hz);
            gains.push_back(band.gain);
        }
    }
}

FilterBank make_filters(const Segment& s, double rate_hz) {
    FilterBank bank;
    for (int i = 0; i < formant_count; ++i) {
        const double top = s.formant_hz[i].max();
        bank.formant_used[i] = top > 0.0 && top < band_limit * rate_hz;
    }
    bank.nasal_used = s.nasal_pole_hz.max() > 0.0 && s.nasal_zero_hz.max() > 0.0 &&
                      s.nasal_zero_hz.max() < band_limit * rate_hz;
    add_bands(s.hiss_bands, rate_hz, bank.hiss_bands, bank.hiss_gains);
    add_bands(s.murmur_bands, rate_hz, bank.murmur_bands, bank.murmur_gains);
    bank.hiss_tilt_used = s.hiss_tilt_hz > 0.0;
    if (bank.hiss_tilt_used) {
        bank.hiss_tilt.set(std::min(s.hiss_tilt_hz, band_limit * rate_hz), rate_hz);
    }
    return bank;
}

void update_filters(const Segment& s, double x, double rate_hz, FilterBank& bank) {
    for (int i = 0; i < formant_count; ++i) {
        if (bank.formant_used[i]) {
            bank.formants[i].set(s.formant_hz[i].at(x), s.bandwidth_hz[i].at(x), rate_hz);
        }
    }
    if (bank.nasal_used) {
        bank.nasal_pole.set(s.nasal_pole_hz.at(x), s.nasal_bandwidth_hz, rate_hz);
        bank.nasal_zero.set(s.nasal_zero_hz.at(x), s.nasal_bandwidth_hz, rate_hz);
    }
    bank.tilt.set(std::min(s.tilt_hz.at(x), band_limit * rate_hz), rate_hz);
}

// The glottal oscillator: main phase, half-rate phase for subharmonics and the per-cycle
// jitter and shimmer factors, renewed whenever the main phase wraps.
struct Glottis {
    double phase = 0.0;
    double half_phase = 0.0;
    double period_factor = 1.0;
    double amplitude_factor = 1.0;

    void advance(double increment, const Segment& s, Random& random) {
        phase += increment * period_factor;
        half_phase += 0.5 * increment * period_factor;
        if (half_phase >= two_pi) {
            half_phase -= two_pi;
        }
        if (phase >= two_pi) {
            phase -= two_pi;
            period_factor = 1.0 / std::max(0.5, 1.0 + s.jitter * random.gauss());
            amplitude_factor = std::max(0.0, 1.0 + s.shimmer * random.gauss());
        }
    }
};

// Held random steps in semitones, joined linearly so the pitch moves without a jump.
struct Roughness {
    double from = 0.0;
    double to = 0.0;
    long long counter = 0;
    long long hold = 1;

    double next(const Segment& s, double rate_hz, Random& random) {
        if (s.rough_st <= 0.0) {
            return 0.0;
        }
        if (counter == 0) {
            hold = std::max(1LL, static_cast<long long>(s.rough_hold_s * rate_hz));
            from = to;
            to = s.rough_st * random.gauss();
        }
        const double value = from + (to - from) * static_cast<double>(counter) / hold;
        counter = (counter + 1) % hold;
        return value;
    }
};

// Everything that moves the fundamental away from its contour: slow wander, vibrato, held
// roughness steps and flutter (jitter is the glottis's own, per cycle).
class PitchMotion {
public:
    PitchMotion(const Segment& s, double rate_hz, Random& random)
        : _wander(make_wander(s, random)),
          _smoothing(1.0 -
                     detmath::exp(-1.0 / (wander_smoothing_share * s.wander_period_s * rate_hz))) {
        for (double& phase : _flutter_phase) {
            phase = two_pi * random.uniform();
        }
    }

    double next_hz(const Segment& s, double t_s, double x, double rate_hz, Random& random) {
        const double base_hz = s.f0_hz.at(x);
        _wandered += _smoothing * (_wander.at(x) - _wandered);
        double st = _wandered + _roughness.next(s, rate_hz, random);
        if (s.vibrato_st > 0.0) {
            st += s.vibrato_st * detmath::sin(two_pi * s.vibrato_hz * t_s);
        }
        double flutter_sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            _flutter_phase[i] += two_pi * flutter_hz[i] / rate_hz;
            flutter_sum += detmath::sin(_flutter_phase[i]);
        }
        return base_hz * detmath::semitones(st) +
               (s.flutter * flutter_percent_per_fraction / 50.0) * (base_hz / 100.0) * flutter_sum;
    }

private:
    Track _wander;
    double _smoothing;
    double _wandered = 0.0;
    Roughness _roughness;
    double _flutter_phase[3] = {0.0, 0.0, 0.0};
};

double amplitude_ripple(const Segment& s, double t_s, double x) {
    if (s.am_hz <= 0.0) {
        return 1.0;
    }
    return 1.0 - s.am_depth.at(x) * (0.5 - 0.5 * detmath::cos(two_pi * s.am_hz * t_s));
}

double envelope(const Segment& s, double t_s, double x) {
    const double attack = s.attack_s > 0.0 ? raised_cosine(t_s / s.attack_s) : 1.0;
    const double release =
        s.release_s > 0.0 ? raised_cosine((s.duration_s - t_s) / s.release_s) : 1.0;
    return s.level.at(x) * attack * release;
}

} // namespace

void render_segment(const Segment& s, double rate_hz, Random& random, std::vector<double>& out) {
    const auto first = static_cast<std::size_t>(std::floor(s.start_s * rate_hz + 0.5));
    const auto count = static_cast<std::size_t>(std::floor(s.duration_s * rate_hz + 0.5));
    if (out.size() < first + count) {
        out.resize(first + count, 0.0);
    }
    FilterBank bank = make_filters(s, rate_hz);
    PitchMotion pitch(s, rate_hz, random);
    const HarmonicPhases phases(random);
    const auto control_step = static_cast<std::size_t>(std::max(1.0, rate_hz / control_rate_hz));
    Glottis glottis;
    glottis.phase = two_pi * random.uniform();
    glottis.half_phase = 0.5 * glottis.phase;

    for (std::size_t n = 0; n < count; ++n) {
        const double t_s = static_cast<double>(n) / rate_hz;
        const double x = t_s / s.duration_s;
        if (n % control_step == 0) {
            update_filters(s, x, rate_hz, bank);
        }
        const double f0_over_rate = pitch.next_hz(s, t_s, x, rate_hz, random) / rate_hz;
        glottis.advance(two_pi * f0_over_rate, s, random);

        double voiced = harmonic_sum(glottis.phase, f0_over_rate, 1, phases, s.first_harmonic_gain);
        const double sub = s.subharmonic.at(x);
        if (sub > 0.0) {
            voiced += sub * harmonic_sum(glottis.half_phase, 0.5 * f0_over_rate, 2, phases, 1.0);
        }
        const double am = amplitude_ripple(s, t_s, x);
        voiced *= glottis.amplitude_factor * s.voicing.at(x) * am;

        // Aspiration is strongest in the open phase of each cycle; rasp is steady.
        const double noise = random.gauss();
        const double gate = 0.5 + 0.5 * detmath::cos(glottis.phase);
        const double source = voiced + noise * (s.breath.at(x) * gate + s.rasp.at(x)) * am;
        const double y = bank.filter_source(source, s.murmur_mix.at(x)) +
                         s.hiss.at(x) * bank.turbulence(random) * am;
        out[first + n] += y * envelope(s, t_s, x);
    }
}

} // namespace resources::recordings
