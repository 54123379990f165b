// Local time through TZ, persistent keys through XDG_CONFIG_HOME.
#include "tests/e2e/E2eEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace e2e {

void set_local_hour(int hour) {
    // The C library may keep the zone it has already read, so tzset has to follow the change of
    // TZ.
    setenv("TZ", make_time_zone_for_hour(hour).c_str(), 1);
    tzset();
}

void set_config_home(const std::string& folder) {
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

void make_config_home_unusable(UnusableConfig how, const std::string& folder) {
    // HOME goes too, as it is the usual fallback when XDG_CONFIG_HOME is unset.
    if (how == UnusableConfig::no_home) {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
        return;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A plain file takes this name, so no folder can be created there.
    std::ofstream(std::filesystem::path(folder) / "Quarnix") << "not a folder";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

} // namespace e2e
