#include "plugkit/settings/PreferenceFolder.h"

#include <cstdlib>

namespace plugkit {

std::string get_preference_folder(const std::string& maker, const std::string& product) {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/" + maker + "/" + product;
}

} // namespace plugkit
