#pragma once

// felinade-render --info: what a host learns of a module through its requests.

#include "host/vst2host/HostedEffect.h"

#include <string>

namespace render {

// Prints identity, flags, editor size, pins, parameters (name, display text, unit) and
// abilities to standard output.
void print_module_info(vst2host::HostedEffect& effect, const std::string& path);

} // namespace render
