#pragma once

#include <string>

namespace sys {

// The base folder of the user's configuration: $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config; empty when neither is set. POSIX only.
std::string get_config_home();

// Creates the folder at path and the missing folders above it, private to the user (as the
// base folder of user configuration is). True when the folder exists afterwards. POSIX only.
bool make_folders(const std::string& path);

} // namespace sys
