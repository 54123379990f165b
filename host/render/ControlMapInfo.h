#pragma once

#include "host/vst2host/HostedEffect.h"

#include <string>

namespace render {

// felinade-render --info --config FILE: prints the control map that the module holds after
// loading FILE: the effect's default bindings (NRPN i for each parameter i and for the extra
// targets that follow them) with FILE's bindings read over them by the MIDI manager's own
// reader. Parameters are named by the module.
void print_control_map(vst2host::HostedEffect& effect, const std::string& config_file);

} // namespace render
