#pragma once

#include <string>

namespace plugkit {

// The folder of the user's preferences for a product: on Linux
// $XDG_CONFIG_HOME/<maker>/<product> ($XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config), on Windows %APPDATA%\<maker>\<product>. Empty when the base folder is
// unknown. Nothing is created.
std::string get_preference_folder(const std::string& maker, const std::string& product);

} // namespace plugkit
