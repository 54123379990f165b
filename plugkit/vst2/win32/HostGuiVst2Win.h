#pragma once

#include "plugkit/vst2/HostGuiVst2.h"

namespace plugkit {

// The editor object's host services in the Windows module: data paths use "\".
class HostGuiVst2Win final : public HostGuiVst2 {
public:
    HostGuiVst2Win() : HostGuiVst2('\\') {}
};

} // namespace plugkit
