// Local time through the C run-time's TZ variable, persistent keys in the registry.
#include "tests/e2e/E2eEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <windows.h>

namespace e2e {

namespace {

// Every key the module keeps lies below this one.
constexpr const char* manufacturer_key = "Software\\Quarnix";

} // namespace

void set_local_hour(int hour) {
    // The module shares this process's C run-time, so it sees the zone too.
    _putenv_s("TZ", make_time_zone_for_hour(hour).c_str());
    _tzset();
}

// The key store is the registry, not the folder: every test starts with the module's keys
// gone. The folder is still made, for the files a test puts there.
void set_config_home(const std::string& folder) {
    std::filesystem::create_directories(folder);
    RegDeleteTreeA(HKEY_CURRENT_USER, manufacturer_key);
}

void make_config_home_unusable(UnusableConfig /*how*/, const std::string& folder) {
    set_config_home(folder);
}

} // namespace e2e
