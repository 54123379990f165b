#include "resources/tools/analysis/BestLag.h"

#include "resources/tools/analysis/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <thread>

namespace resources::analysis {

namespace {

using Spectrum = std::vector<std::complex<float>>; // bins 0..size/2 of a real signal

Spectrum half_spectrum(const std::vector<double>& x, std::size_t size) {
    std::vector<std::complex<double>> a(size);
    std::copy(x.begin(), x.end(), a.begin());
    fft(a);
    Spectrum s(size / 2 + 1);
    for (std::size_t k = 0; k < s.size(); ++k) {
        s[k] = std::complex<float>(a[k]);
    }
    return s;
}

// Square roots of the energies of consecutive bands of band_bins bins of a half spectrum (the
// mirrored half counted twice, DC and Nyquist once), so that the bound of a pair is a sum of
// products.
constexpr std::size_t band_count = 1 << 20;

std::vector<double> band_amplitudes(const Spectrum& s) {
    const std::size_t band_bins = std::max<std::size_t>(1, (s.size() - 1) / band_count);
    std::vector<double> out((s.size() + band_bins - 1) / band_bins, 0.0);
    for (std::size_t k = 0; k < s.size(); ++k) {
        const double weight = k == 0 || k + 1 == s.size() ? 1.0 : 2.0;
        out[k / band_bins] += weight * std::norm(std::complex<double>(s[k]));
    }
    for (double& v : out) {
        v = std::sqrt(v);
    }
    return out;
}

// Fills z with A conj(B) + i C conj(D) over the full circle, from the stored half spectra of
// real signals (the upper half mirrors the lower one).
void pack_cross_spectra(const Spectrum& a, const Spectrum& b, const Spectrum* c, const Spectrum* d,
                        std::vector<std::complex<double>>& z) {
    const std::size_t size = z.size();
    const std::size_t half = size / 2;
    for (std::size_t k = 0; k <= half; ++k) {
        const double ar = a[k].real(), ai = a[k].imag(), br = b[k].real(), bi = b[k].imag();
        // p = a conj(b), q = c conj(d)
        const double pr = ar * br + ai * bi;
        const double pi = ai * br - ar * bi;
        double qr = 0.0;
        double qi = 0.0;
        if (c != nullptr) {
            const double cr = (*c)[k].real(), ci = (*c)[k].imag();
            const double dr = (*d)[k].real(), di = (*d)[k].imag();
            qr = cr * dr + ci * di;
            qi = ci * dr - cr * di;
        }
        // z[k] = p + i q; z[size - k] = conj(p) + i conj(q).
        z[k] = {pr - qi, pi + qr};
        if (k != 0 && k != half) {
            z[size - k] = {pr + qi, qr - pi};
        }
    }
}

// The largest |correlation| of a circular correlation buffer (every other double of z from
// part on: 0 the real parts, 1 the imaginary ones), lags wrapped to negative.
void take_best(const std::vector<std::complex<double>>& z, int part, double norm,
               PairCorrelation& out) {
    const double* d = reinterpret_cast<const double*>(z.data()) + part;
    const std::size_t size = z.size();
    double best = 0.0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const double v = std::fabs(d[2 * i]);
        if (v > best) {
            best = v;
            at = i;
        }
    }
    out.correlation = norm > 0.0 ? best / norm : 0.0;
    out.lag = at <= size / 2 ? static_cast<long long>(at)
                             : static_cast<long long>(at) - static_cast<long long>(size);
}

} // namespace

std::vector<PairCorrelation> best_lag_correlations(const std::vector<std::vector<double>>& x,
                                                   double exact_above, unsigned threads) {
    std::vector<double> energy(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (const double v : x[i]) {
            energy[i] += v * v;
        }
    }
    std::vector<PairCorrelation> pairs;
    // Pairs by transform size: the full linear correlation needs size >= len a + len b - 1.
    std::map<std::size_t, std::vector<std::size_t>> by_size;
    for (std::size_t a = 0; a < x.size(); ++a) {
        for (std::size_t b = a + 1; b < x.size(); ++b) {
            const std::size_t size = next_power_of_two(x[a].size() + x[b].size());
            by_size[size].push_back(pairs.size());
            pairs.push_back({a, b, 0.0, 0});
        }
    }
    for (const auto& group : by_size) {
        // Plain names rather than a structured binding: the lambda below captures them.
        const std::size_t size = group.first;
        const std::vector<std::size_t>& all_members = group.second;
        std::vector<Spectrum> spectra(x.size());
        std::vector<std::vector<double>> bands(x.size());
        for (const std::size_t p : all_members) {
            for (const std::size_t i : {pairs[p].a, pairs[p].b}) {
                if (spectra[i].empty()) {
                    spectra[i] = half_spectrum(x[i], size);
                    bands[i] = band_amplitudes(spectra[i]);
                }
            }
        }
        std::vector<std::size_t> members;
        for (const std::size_t p : all_members) {
            PairCorrelation& pair = pairs[p];
            const double norm =
                std::sqrt(energy[pair.a] * energy[pair.b]) * static_cast<double>(size);
            double bound = 0.0;
            for (std::size_t k = 0; k < bands[pair.a].size(); ++k) {
                bound += bands[pair.a][k] * bands[pair.b][k];
            }
            bound = norm > 0.0 ? bound / norm : 0.0;
            if (bound < exact_above) {
                pair.correlation = bound;
                pair.exact = false;
            } else {
                members.push_back(p);
            }
        }
        // Two real correlations per complex inverse transform: one in the real part, one in
        // the imaginary part.
        const auto work = [&](std::size_t from, std::size_t to) {
            std::vector<std::complex<double>> z(size);
            for (std::size_t m = from; m < to; m += 2) {
                PairCorrelation& p1 = pairs[members[m]];
                PairCorrelation* p2 = m + 1 < to ? &pairs[members[m + 1]] : nullptr;
                if (p2 != nullptr) {
                    pack_cross_spectra(spectra[p1.a], spectra[p1.b], &spectra[p2->a],
                                       &spectra[p2->b], z);
                } else {
                    pack_cross_spectra(spectra[p1.a], spectra[p1.b], nullptr, nullptr, z);
                }
                fft(z, true);
                // The inverse transform is unscaled: the size joins the norm.
                const double n = static_cast<double>(size);
                take_best(z, 0, n * std::sqrt(energy[p1.a] * energy[p1.b]), p1);
                if (p2 != nullptr) {
                    take_best(z, 1, n * std::sqrt(energy[p2->a] * energy[p2->b]), *p2);
                }
            }
        };
        const std::size_t n = members.size();
        const unsigned t =
            std::max(1U, std::min<unsigned>(threads, static_cast<unsigned>(n / 64 + 1)));
        std::vector<std::thread> pool;
        // Even-sized shares, so that pairs are packed two by two within each share.
        const std::size_t share = ((n + t - 1) / t + 1) / 2 * 2;
        for (unsigned i = 1; i < t; ++i) {
            const std::size_t from = std::min(n, i * share);
            pool.emplace_back(work, from, std::min(n, from + share));
        }
        work(0, std::min(n, share));
        for (std::thread& th : pool) {
            th.join();
        }
    }
    return pairs;
}

} // namespace resources::analysis
