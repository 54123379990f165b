// The parts of the test environment that every platform shares.
#include "tests/e2e/E2eEnvironment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

constexpr int minutes_per_hour = 60;
constexpr int minutes_per_day = 24 * minutes_per_hour;
constexpr int half_hour = 30;

} // namespace

std::string make_time_zone_for_hour(int hour) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto utc_minute = static_cast<int>(
        std::chrono::duration_cast<std::chrono::minutes>(since_epoch).count() % minutes_per_day);
    // Offset east of UTC, folded into -12:00 .. +12:00 so that every C run-time accepts it.
    int east =
        ((hour * minutes_per_hour + half_hour - utc_minute) % minutes_per_day + minutes_per_day) %
        minutes_per_day;
    if (east > minutes_per_day / 2) {
        east -= minutes_per_day;
    }
    // Zones count west of UTC as positive: "FLN-05:30" is five and a half hours east.
    const int west = -east;
    char zone[32];
    std::snprintf(zone, sizeof(zone), "FLN%c%02d:%02d", west < 0 ? '-' : '+',
                  std::abs(west) / minutes_per_hour, std::abs(west) % minutes_per_hour);
    return zone;
}

} // namespace e2e
