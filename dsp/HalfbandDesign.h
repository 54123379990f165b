#pragma once

#include <vector>

namespace dsp {

// Designs the all-pass coefficients of a two-path polyphase half-band filter (elliptic design).
// attenuation_db: stop-band attenuation in dB (> 0); transition: transition bandwidth as a fraction
// of the sample rate, in (0, 0.5). Resizes coefs to the number of coefficients the design needs
// and fills it; even indices belong to the first path, odd ones to the second.
// Allocates: call it at construction, never on the audio thread.
void compute_halfband_coefs(std::vector<double>& coefs, double attenuation_db, double transition);

} // namespace dsp
