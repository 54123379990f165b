#pragma once

// The module felinade-render loads when --module names none (posix/DefaultModulePosix.cpp).

#include <string>

namespace render {

// The module installed beside the tool (FELINADE_RENDER_INSTALLED_MODULE, relative to the
// tool's own folder) when it is there, so that an installed tool uses the installed plug-in;
// else the one built beside it (FELINADE_RENDER_BUILT_MODULE).
std::string get_default_module_path();

// How --help names the default: a rule, not a path of the machine that built the tool.
std::string get_default_module_rule();

} // namespace render
