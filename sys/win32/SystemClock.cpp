#include "sys/Clock.h"

#include <ctime>

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

namespace sys {

std::uint32_t SystemClock::get_time_ms() const {
    return static_cast<std::uint32_t>(timeGetTime());
}

LocalTime SystemClock::get_local_time() const {
    // The C run-time's local time follows the TZ variable when it is set, else the system's
    // time zone.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_s(&parts, &now);
    return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec, parts.tm_mday};
}

} // namespace sys
