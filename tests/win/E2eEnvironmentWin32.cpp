// Local time through the C run-time's TZ variable, persistent keys in the registry.
#include "tests/e2e/E2eEnvironment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <windows.h>

namespace e2e {

namespace {

constexpr int minutes_per_hour = 60;
constexpr int minutes_per_day = 24 * minutes_per_hour;
constexpr int half_hour = 30;

// Every key the module keeps lies below this one.
constexpr const char* manufacturer_key = "Software\\Quarnix";

} // namespace

void set_local_hour(int hour) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto utc_minute = static_cast<int>(
        std::chrono::duration_cast<std::chrono::minutes>(since_epoch).count() % minutes_per_day);
    int east =
        ((hour * minutes_per_hour + half_hour - utc_minute) % minutes_per_day + minutes_per_day) %
        minutes_per_day;
    if (east > minutes_per_day / 2) {
        east -= minutes_per_day;
    }
    // The C run-time reads "tzn[+|-]hh[:mm]" with west of UTC positive, as POSIX does. The
    // module shares this process's run-time, so it sees the zone too.
    const int west = -east;
    char zone[32];
    std::snprintf(zone, sizeof(zone), "FLN%c%02d:%02d", west < 0 ? '-' : '+',
                  std::abs(west) / minutes_per_hour, std::abs(west) % minutes_per_hour);
    _putenv_s("TZ", zone);
    _tzset();
}

// The key store is the registry, not the folder: every test starts with the module's keys
// gone. The folder is still made, for the files a test puts there.
void set_config_home(const std::string& folder) {
    std::filesystem::create_directories(folder);
    RegDeleteTreeA(HKEY_CURRENT_USER, manufacturer_key);
}

} // namespace e2e
