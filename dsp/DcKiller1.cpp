/*
 * Fixes the filter's shape and corner at construction; the sample rate keeps the filter's default
 * until set_sample_freq.
 */
#include "dsp/DcKiller1.h"

namespace dsp {

DcKiller1::DcKiller1() {
    _filter.set_prototype(0.0f, 1.0f, 1.0f, 1.0f);
    _filter.set_cutoff(cutoff_hz);
}

} // namespace dsp
