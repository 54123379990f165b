/*
 * Reads a WAV file from memory into samples and measures the sound: pitch, noisiness, brightness,
 * level and the number of separate bursts. read_wav comes first, since the WavView it returns
 * feeds the measuring functions. measure cuts the samples into 30 ms frames, drops the quiet ones,
 * and passes the rest to frame_f0 for pitch and through power_spectrum to add_spectrum, which
 * gathers sums in a SpectrumSums. centroid_of_part uses the same spectrum path on a slice of the
 * recording, while count_bursts looks at frame levels alone. No state is kept between calls.
 */
#include "tests/resources/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace resources::test {

namespace {

constexpr double frame_s = 0.03;
constexpr double active_range_db = 25.0;
// A frame is periodic when its normalised autocorrelation peak reaches this.
constexpr double periodicity_threshold = 0.6;
// Among the correlation peaks, the first one this close to the best one is the period: it
// avoids reporting a multiple of the true period.
constexpr double first_peak_share = 0.9;
// Must be a power of two for fft. At 22050 Hz one bin is about 21.5 Hz wide.
constexpr std::size_t fft_size = 1024;
constexpr double flatness_floor_hz = 200.0;
// Upper edge of the flatness band as a share of the sample rate: 9922.5 Hz at 22050 Hz, a little
// below the 11025 Hz limit.
constexpr double band_share = 0.45;

// Little-endian read. The top byte is widened before the shift, because a value of 0x80 or more
// shifted by 24 would not fit a signed int.
std::uint32_t u32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// In-place radix-2 forward transform without scaling. The size must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order. j counts along with i but carries from the top bit
    // down: for n = 8 it runs 0, 4, 2, 6, 1, 5, 3, 7.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Swapping when i < j exchanges a pair once; without the test the second visit would undo
        // the first.
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // Merges transforms of half the length into ones of length len, doubling until the whole array
    // is one transform.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Hann-windowed power spectrum of fft_size samples starting at first (zero beyond the end).
std::vector<double> power_spectrum(const std::vector<double>& x, std::size_t first) {
    std::vector<std::complex<double>> a(fft_size);
    for (std::size_t i = 0; i < fft_size && first + i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / fft_size);
        a[i] = x[first + i] * w;
    }
    fft(a);
    // The input is real, so the upper half of the spectrum mirrors the lower one and is left out.
    std::vector<double> p(fft_size / 2);
    for (std::size_t k = 0; k < p.size(); ++k) {
        p[k] = std::norm(a[k]);
    }
    return p;
}

// Needs count above 0 and first + count within x.
double rms(const std::vector<double>& x, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        sum += x[i] * x[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Normalised square difference function (McLeod) of one frame; its first strong peak gives
// the period. Answers 0 for a frame without clear periodicity.
double frame_f0(const std::vector<double>& x, std::size_t first, std::size_t count, double rate,
                double lo_hz, double hi_hz) {
    // A high pitch means a short lag. At 22050 Hz, a search from 100 to 500 Hz covers lags 44 to
    // 221, if the frame is long enough.
    const auto min_lag = static_cast<std::size_t>(rate / hi_hz);
    const auto max_lag = std::min(count / 2, static_cast<std::size_t>(rate / lo_hz) + 1);
    // The two extra entries let the peak test read nsdf[lag + 1] at max_lag.
    std::vector<double> nsdf(max_lag + 2, 0.0);
    for (std::size_t lag = std::max<std::size_t>(1, min_lag - 1); lag <= max_lag + 1 && lag < count;
         ++lag) {
        double r = 0.0;
        double m = 0.0;
        // r and m run over the same overlapping pairs, so 2r/m stays within -1 to 1 and long lags
        // are not penalised for having fewer pairs.
        for (std::size_t i = first; i + lag < first + count; ++i) {
            r += x[i] * x[i + lag];
            m += x[i] * x[i] + x[i + lag] * x[i + lag];
        }
        nsdf[lag] = m > 0.0 ? 2.0 * r / m : 0.0;
    }
    double best = 0.0;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag) {
        best = std::max(best, nsdf[lag]);
    }
    if (best < periodicity_threshold) {
        return 0.0;
    }
    for (std::size_t lag = std::max<std::size_t>(min_lag, 1); lag <= max_lag; ++lag) {
        const bool peak = nsdf[lag] >= nsdf[lag - 1] && nsdf[lag] >= nsdf[lag + 1];
        if (peak && nsdf[lag] >= first_peak_share * best) {
            // Parabolic interpolation of the peak position.
            const double a = nsdf[lag - 1];
            const double b = nsdf[lag];
            const double c = nsdf[lag + 1];
            const double den = a - 2.0 * b + c;
            // Vertex of the parabola through three points, relative to lag. With a = 0.8, b = 0.9,
            // c = 0.85, den is -0.15 and the shift is about +0.17. Three equal values give den = 0
            // and no shift.
            const double shift = den != 0.0 ? 0.5 * (a - c) / den : 0.0;
            return rate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

// Centroid sums over every frame; flatness is measured per frame and averaged, so that the
// loudness of a frame does not weigh on it.
struct SpectrumSums {
    double flatness_sum = 0.0;
    int frames = 0;
    double weighted = 0.0;
    double total = 0.0;
};

void add_spectrum(const std::vector<double>& p, double rate, SpectrumSums& s) {
    const double bin_hz = rate / fft_size;
    double log_sum = 0.0;
    double sum = 0.0;
    int bins = 0;
    // Bin 0 holds the constant offset and has no place in a centroid or a flatness.
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double f = k * bin_hz;
        s.weighted += f * p[k];
        s.total += p[k];
        if (f >= flatness_floor_hz && f <= band_share * rate) {
            // The tiny addend keeps the logarithm finite for an empty bin.
            log_sum += std::log(p[k] + 1e-30);
            sum += p[k];
            ++bins;
        }
    }
    if (bins > 0 && sum > 0.0) {
        // Geometric over arithmetic mean: bin powers 1 and 4 give 2 / 2.5 = 0.8, and equal powers
        // give 1.
        s.flatness_sum += std::exp(log_sum / bins) / (sum / bins);
        ++s.frames;
    }
}

} // namespace

std::optional<WavView> read_wav(sys::ResourceBytes bytes) {
    const std::uint8_t* b = bytes.data;
    // The stated RIFF size leaves out the first 8 bytes. Adding 8ULL makes the sum 64-bit, so a
    // huge stated size cannot wrap round to a match.
    if (b == nullptr || bytes.size < 12 || std::string(b, b + 4) != "RIFF" ||
        std::string(b + 8, b + 12) != "WAVE" || u32(b + 4) + 8ULL != bytes.size) {
        return std::nullopt;
    }
    WavView wav;
    std::size_t pos = 12;
    const Chunk* fmt = nullptr;
    const Chunk* data = nullptr;
    while (pos + 8 <= bytes.size) {
        const Chunk c{std::string(b + pos, b + pos + 4), pos + 8, u32(b + pos + 4)};
        if (c.offset + c.size > bytes.size) {
            return std::nullopt;
        }
        wav.chunks.push_back(c);
        // An odd payload is followed by a pad byte that its size does not count: 5 bytes advance
        // the position by 6.
        pos = c.offset + c.size + (c.size % 2);
    }
    // Catches stray bytes too few for a chunk header, and a last odd chunk that lacks its pad
    // byte.
    if (pos != bytes.size) {
        return std::nullopt;
    }
    // Pointers into wav.chunks are taken after the vector has stopped growing, since push_back may
    // move its elements. If an id repeats, the last chunk counts.
    for (const Chunk& c : wav.chunks) {
        fmt = c.id == "fmt " ? &c : fmt;
        data = c.id == "data" ? &c : data;
    }
    // The fields checked are format tag 1 (PCM), one channel, 2 bytes per sample frame and 16 bits
    // per sample.
    if (fmt == nullptr || data == nullptr || fmt->size < 16 || u16(b + fmt->offset) != 1 ||
        u16(b + fmt->offset + 2) != 1 || u16(b + fmt->offset + 12) != 2 ||
        u16(b + fmt->offset + 14) != 16 || data->size % 2 != 0) {
        return std::nullopt;
    }
    wav.rate_hz = static_cast<int>(u32(b + fmt->offset + 4));
    for (std::size_t i = 0; i < data->size; i += 2) {
        const auto s = static_cast<std::int16_t>(u16(b + data->offset + i));
        // Widened to int before abs, so that -32768 gives 32768.
        wav.peak = std::max(wav.peak, std::abs(static_cast<int>(s)));
        wav.samples.push_back(s / 32768.0);
    }
    return wav;
}

Features measure(const WavView& wav, double f0_lo_hz, double f0_hi_hz) {
    Features f;
    const std::vector<double>& x = wav.samples;
    const double rate = wav.rate_hz;
    f.duration_s = static_cast<double>(x.size()) / rate;
    // Silence is treated as a peak of 1, which gives about -90.3 dBFS instead of minus infinity.
    f.peak_dbfs = 20.0 * std::log10(std::max(1, wav.peak) / 32768.0);
    double sum = 0.0;
    for (const double v : x) {
        sum += v;
    }
    f.dc = x.empty() ? 0.0 : sum / static_cast<double>(x.size());

    const auto frame = static_cast<std::size_t>(frame_s * rate);
    std::vector<double> levels;
    // A remainder shorter than a frame is not analysed.
    for (std::size_t first = 0; first + frame <= x.size(); first += frame) {
        levels.push_back(rms(x, first, frame));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    const double floor = loudest * std::pow(10.0, -active_range_db / 20.0);
    SpectrumSums sums;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // In a silent recording floor is 0 as well, so the second test is what drops its frames.
        if (levels[i] < floor || levels[i] <= 0.0) {
            continue;
        }
        // Unpitched frames are stored as 0, so they still count in the denominator of
        // share_in_range.
        f.f0_hz.push_back(frame_f0(x, i * frame, frame, rate, f0_lo_hz, f0_hi_hz));
        add_spectrum(power_spectrum(x, i * frame), rate, sums);
    }
    f.spectral_flatness = sums.frames > 0 ? sums.flatness_sum / sums.frames : 0.0;
    f.centroid_hz = sums.total > 0.0 ? sums.weighted / sums.total : 0.0;
    return f;
}

double share_in_range(const std::vector<double>& f0_hz, double lo, double hi) {
    if (f0_hz.empty()) {
        return 0.0;
    }
    const auto in =
        std::count_if(f0_hz.begin(), f0_hz.end(), [&](double f) { return f >= lo && f <= hi; });
    return static_cast<double>(in) / static_cast<double>(f0_hz.size());
}

// Compares the samples at lag 0 without removing their mean. The result lies in -1 to 1, and is 0
// if either side is empty or silent.
double similarity(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min({a.size(), b.size(), std::size_t{16384}});
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

int count_bursts(const WavView& wav) {
    constexpr double burst_frame_s = 0.01;
    constexpr double burst_range_db = 30.0;
    constexpr int min_gap_frames = 3;
    const auto frame = static_cast<std::size_t>(burst_frame_s * wav.rate_hz);
    std::vector<double> levels;
    for (std::size_t first = 0; first + frame <= wav.samples.size(); first += frame) {
        levels.push_back(rms(wav.samples, first, frame));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    const double floor = loudest * std::pow(10.0, -burst_range_db / 20.0);
    int bursts = 0;
    // Starting with a full gap makes the first loud frame open a burst. After that, loud, two
    // quiet, loud is one burst, while three quiet frames between make two.
    int quiet = min_gap_frames;
    for (const double level : levels) {
        // Strictly above the floor, so silence, where both are 0, counts no bursts.
        if (level > floor) {
            bursts += quiet >= min_gap_frames ? 1 : 0;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return bursts;
}

double centroid_of_part(const WavView& wav, double from, double to) {
    const auto first = static_cast<std::size_t>(from * wav.samples.size());
    const auto last = static_cast<std::size_t>(to * wav.samples.size());
    SpectrumSums sums;
    // Windows of 1024 samples advance by 512, so neighbours overlap by half and the Hann taper
    // does not hide what falls between them.
    for (std::size_t pos = first; pos + fft_size / 2 <= last; pos += fft_size / 2) {
        add_spectrum(power_spectrum(wav.samples, pos), wav.rate_hz, sums);
    }
    return sums.total > 0.0 ? sums.weighted / sums.total : 0.0;
}

} // namespace resources::test
