/*
 * Takes the configuration base folder from the environment and creates folder chains from the top
 * down.
 */
#include "sys/UserFolders.h"

#include <cstdlib>

#include <sys/stat.h>

namespace sys {

namespace {

constexpr mode_t folder_mode = 0700;

} // namespace

std::string get_config_home() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config";
    }
    return {};
}

bool make_folders(const std::string& path) {
    // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a" here and "/a/b" after
    // the loop.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), folder_mode);
    }
    mkdir(path.c_str(), folder_mode);
    // The mkdir results are ignored because existing folders make it fail; this check alone
    // decides.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace sys
