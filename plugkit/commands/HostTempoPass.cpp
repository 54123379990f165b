#include "plugkit/commands/HostTempoPass.h"

#include "plugkit/DspInterface.h"
#include "plugkit/HostDspInterface.h"
#include "plugkit/HostTimeInfo.h"

#include <cmath>

namespace plugkit {

bool pass_host_tempo(DspInterface& dsp, float& last_tempo) {
    HostDspInterface* host = dsp.get_host();
    if (host == nullptr) {
        return false;
    }
    HostTimeInfo info;
    info.want_tempo = true;
    host->get_time_info(info);
    if (info.no_time || !info.want_tempo) {
        return false;
    }
    const auto tempo = static_cast<float>(info.tempo);
    // A tempo that is not a finite positive number never reaches the effect.
    if (!std::isfinite(tempo) || tempo <= 0.0f || tempo == last_tempo) {
        return false;
    }
    dsp.set_host_tempo(tempo);
    last_tempo = tempo;
    return true;
}

} // namespace plugkit
