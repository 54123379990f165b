#pragma once

#include "dsp/BranchFree.h"
#include "dsp/Lowpass1p.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dsp {

// Scales the signal down wherever its smoothed mean square exceeds the threshold, so that its
// RMS settles at the level. The owner keeps threshold = level².
// Precondition: as Lowpass1p. Processing never allocates.
class LimiterRms1p {
public:
    void set_sample_freq(float rate) { _smoother.set_sample_freq(rate); }
    void set_time(float time) { _smoother.set_time(time); }
    // Linear RMS level that the output must not exceed.
    void set_level(float level) { _level = level; }
    // Mean square above which the limiter acts (level²).
    void set_threshold(float threshold) { _threshold = threshold; }
    void clear() { _smoother.clear(); }

    float process_sample(float y) {
        return apply_gain(y, _smoother.process_sample(double{y} * double{y}));
    }

    // Same result as process_sample on each sample, in place; n ≥ 0. Only the smoother is
    // recursive: the gains are computed afterwards, two at a time where the processor allows,
    // which halves the square roots and divisions that otherwise bind the loop.
    void process_block(float* data, int n) {
        process_block(data, n, [](float y) { return y; });
    }

    // The same after each sample has passed before(y), in the same loop as the smoother so that
    // a recursive before overlaps with it.
    template <typename Before>
    void process_block(float* data, int n, Before before) {
        constexpr int batch = 16;
        double ms[batch];
        for (int first = 0; first < n; first += batch) {
            const int len = std::min(batch, n - first);
            float* y = data + first;
            for (int i = 0; i < len; ++i) {
                y[i] = before(y[i]);
                ms[i] = _smoother.process_sample(double{y[i]} * double{y[i]});
            }
            int i = 0;
#if defined(__SSE2__)
            const __m128d thr = _mm_set1_pd(_threshold);
            const __m128d level = _mm_set1_pd(_level);
            const __m128d one = _mm_set1_pd(1.0);
            for (; i + 2 <= len; i += 2) {
                const __m128d m = _mm_loadu_pd(ms + i);
                const __m128d limited = _mm_div_pd(level, _mm_sqrt_pd(_mm_max_pd(m, thr)));
                const __m128d over = _mm_cmpgt_pd(m, thr);
                const __m128d gain = _mm_or_pd(_mm_and_pd(over, limited), _mm_andnot_pd(over, one));
                auto* pair = reinterpret_cast<__m128i*>(y + i);
                const __m128d in = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(pair)));
                _mm_storel_epi64(pair, _mm_castps_si128(_mm_cvtpd_ps(_mm_mul_pd(in, gain))));
            }
#endif
            for (; i < len; ++i) {
                y[i] = apply_gain(y[i], ms[i]);
            }
        }
    }

private:
    float apply_gain(float y, double ms) const {
        // Selected rather than branched: the comparison flips unpredictably while a held loop
        // hovers at the threshold. Both sides are computed; the square root never sees a
        // negative number.
        const double thr = _threshold;
        const double limited = double{_level} / std::sqrt(max_d(ms, thr));
        const double gain = select_d(ms > thr, limited, 1.0);
        return static_cast<float>(y * gain);
    }

    Lowpass1p _smoother;
    float _level = 1.0f;
    float _threshold = 1.0f;
};

} // namespace dsp
