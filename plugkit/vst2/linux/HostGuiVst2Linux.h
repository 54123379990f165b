#pragma once

#include "plugkit/vst2/HostGuiVst2.h"

namespace plugkit {

// The editor object's host services in the Linux module: data paths use "/".
class HostGuiVst2Linux final : public HostGuiVst2 {
public:
    HostGuiVst2Linux() : HostGuiVst2('/') {}
};

} // namespace plugkit
