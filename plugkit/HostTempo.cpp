/*
 * Filters tempo and normalized values coming from outside before they are used.
 */
#include "plugkit/HostTempo.h"

#include "plugkit/HostDspInterface.h"
#include "plugkit/HostTimeInfo.h"

#include <algorithm>
#include <cmath>

namespace plugkit {

bool read_new_host_tempo(HostDspInterface* host, float last, float& tempo) {
    if (host == nullptr) {
        return false;
    }
    HostTimeInfo info;
    info.want_tempo = true;
    host->get_time_info(info);
    if (info.no_time || !info.want_tempo) {
        return false;
    }
    const auto candidate = static_cast<float>(info.tempo);
    // Compared after narrowing, so a change too small for a float counts as none.
    if (!std::isfinite(candidate) || candidate <= 0.0f || candidate == last) {
        return false;
    }
    tempo = candidate;
    return true;
}

float sanitize_normalized(float value, float fallback) {
    // NaN is tested first because std::clamp would let it through.
    return std::isnan(value) ? fallback : std::clamp(value, 0.0f, 1.0f);
}

} // namespace plugkit
