#pragma once

#include "plugkit/vst2/HostDspVst2.h"

namespace plugkit {

// The DSP object's host services in the Windows module: data paths use "\".
class HostDspVst2Win final : public HostDspVst2 {
public:
    HostDspVst2Win() : HostDspVst2('\\') {}
};

} // namespace plugkit
