#pragma once

#include "plugkit/vst2/HostDspVst2.h"

namespace plugkit {

// The DSP object's host services in the Linux module: data paths use "/".
class HostDspVst2Linux final : public HostDspVst2 {
public:
    HostDspVst2Linux() : HostDspVst2('/') {}
};

} // namespace plugkit
