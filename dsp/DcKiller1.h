#pragma once

#include "dsp/Filter1p.h"

namespace dsp {

// First-order high-pass at 5 Hz that removes DC (the prototype s/(s+1)).
// Precondition: positive finite sample rate above 10 Hz. Processing never allocates.
class DcKiller1 {
public:
    DcKiller1();

    void set_sample_freq(float rate) { _filter.set_sample_freq(rate); }
    void clear() { _filter.clear(); }
    float process_sample(float x) { return _filter.process_sample(x); }

    static constexpr float cutoff_hz = 5.0f;

private:
    Filter1p _filter;
};

} // namespace dsp
