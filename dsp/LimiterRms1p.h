#pragma once

#include "dsp/BranchFree.h"
#include "dsp/Lowpass1p.h"

#include <cmath>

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
        const double ms = _smoother.process_sample(double{y} * double{y});
        // Selected rather than branched: the comparison flips unpredictably while a held loop
        // hovers at the threshold. Both sides are computed; the square root never sees a
        // negative number.
        const double thr = _threshold;
        const double limited = double{_level} / std::sqrt(max_d(ms, thr));
        const double gain = select_d(ms > thr, limited, 1.0);
        return static_cast<float>(y * gain);
    }

private:
    Lowpass1p _smoother;
    float _level = 1.0f;
    float _threshold = 1.0f;
};

} // namespace dsp
