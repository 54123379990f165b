/*
 * Radix-2 Fourier transform and the windowed power spectrum built on it. A transform fetches the
 * plan for its size, puts the input in bit-reversed order, then merges blocks of doubling length
 * in place until one block spans the array. Plans live in a per-thread cache, so the transform
 * needs no locking, and the first call of a given size on a thread pays for its tables. Sizes from
 * 2 up have to be powers of two, since both the reordering and the halving of blocks rest on that.
 */
#include "resources/tools/analysis/Fft.h"

#include <cmath>
#include <map>
#include <numbers>

namespace resources::analysis {

namespace {

// Twiddle factors and bit-reversal order of one transform size, computed once per thread.
struct FftPlan {
    std::vector<std::complex<double>> twiddle; // e^(-2 pi i k / n), k < n / 2
    std::vector<std::size_t> reversed;

    explicit FftPlan(std::size_t n) : twiddle(n / 2), reversed(n) {
        for (std::size_t k = 0; k < n / 2; ++k) {
            twiddle[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) /
                                             static_cast<double>(n));
        }
        // Counts j upward with its bits mirrored: the carry runs from the top bit down. For n = 8,
        // j takes 4, 2, 6, 1, 5, 3, 7 as i goes from 1 to 7; reversed[0] keeps its initial 0.
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            std::size_t bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1) {
                j ^= bit;
            }
            j ^= bit;
            reversed[i] = j;
        }
    }
};

const FftPlan& plan_of(std::size_t n) {
    thread_local std::map<std::size_t, FftPlan> plans;
    auto it = plans.find(n);
    if (it == plans.end()) {
        it = plans.emplace(n, FftPlan(n)).first;
    }
    // The reference stays valid when later sizes are added, because map nodes do not move.
    return it->second;
}

} // namespace

void fft(std::vector<std::complex<double>>& a, bool inverse) {
    const std::size_t n = a.size();
    if (n < 2) {
        return;
    }
    const FftPlan& plan = plan_of(n);
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t j = plan.reversed[i];
        // Each pair is swapped from its lower index; a second swap from the other side would undo
        // it.
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // On the interleaved doubles: std::complex arithmetic keeps signed-zero semantics that
    // make the butterflies several times slower.
    double* d = reinterpret_cast<double*>(a.data());
    const double* t = reinterpret_cast<const double*>(plan.twiddle.data());
    const double sign = inverse ? -1.0 : 1.0;
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t half = len / 2;
        // One table serves every stage: the factor k of a block of len is entry k * n / len of the
        // full table. With n = 8 and len = 4, k = 1 reads entry 2, which is -i.
        const std::size_t stride = n / len;
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < half; ++k) {
                const double wr = t[2 * k * stride];
                const double wi = sign * t[2 * k * stride + 1];
                double* p = d + 2 * (i + k);
                double* q = d + 2 * (i + k + half);
                // The product is taken before p and q are written, as both are overwritten in
                // place.
                const double vr = q[0] * wr - q[1] * wi;
                const double vi = q[0] * wi + q[1] * wr;
                const double ur = p[0];
                const double ui = p[1];
                p[0] = ur + vr;
                p[1] = ui + vi;
                q[0] = ur - vr;
                q[1] = ui - vi;
            }
        }
    }
}

std::size_t next_power_of_two(std::size_t n) {
    std::size_t p = 1;
    while (p < n) {
        p <<= 1;
    }
    return p;
}

std::vector<double> power_spectrum(const std::vector<double>& x, std::size_t first,
                                   std::size_t size, std::size_t length) {
    const std::size_t n = length == 0 ? size : std::min(length, size);
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < n && first + i < x.size(); ++i) {
        // Dividing by n rather than n - 1 gives the periodic window: 0 at i = 0 and 1 at i = n /
        // 2.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(n));
        a[i] = x[first + i] * w;
    }
    fft(a);
    // The input is real, so the upper half mirrors the lower; the bin at half the rate is left
    // out.
    std::vector<double> p(size / 2);
    for (std::size_t k = 0; k < p.size(); ++k) {
        p[k] = std::norm(a[k]);
    }
    return p;
}

} // namespace resources::analysis
