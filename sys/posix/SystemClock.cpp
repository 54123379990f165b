#include "sys/Clock.h"

#include <ctime>

namespace sys {

std::uint32_t SystemClock::get_time_ms() const {
    timespec now{};
    // Counts the time the machine spent suspended, as the Windows counter does: the daily
    // silence keeps to the wall clock across a night of sleep.
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

LocalTime SystemClock::get_local_time() const {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec, parts.tm_mday};
}

} // namespace sys
