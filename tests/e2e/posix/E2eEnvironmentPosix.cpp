// Local time through TZ, persistent keys through XDG_CONFIG_HOME.
#include "tests/e2e/E2eEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace e2e {

void set_local_hour(int hour) {
    setenv("TZ", make_time_zone_for_hour(hour).c_str(), 1);
    tzset();
}

void set_config_home(const std::string& folder) {
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

} // namespace e2e
