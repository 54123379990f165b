/*
 * Turns the local time of day into a millisecond counter value for the latest noon, then tests for
 * silence by the counter's distance from it.
 */
#include "felinade/SilenceWindow.h"

#include "sys/Clock.h"

namespace felinade {

namespace {

constexpr std::int64_t ms_per_second = 1000;
constexpr std::int64_t seconds_per_day = 86400;
constexpr int noon_hour = 12;

} // namespace

SilenceWindow::SilenceWindow() {
    refresh();
}

std::uint32_t SilenceWindow::find_noon_ms(std::uint32_t now_ms, int hour, int minute, int second) {
    std::int64_t since_noon = ((std::int64_t{hour} - noon_hour) * 60 + minute) * 60 + second;
    since_noon %= seconds_per_day;
    // Before noon the latest noon was yesterday's: 09:00 gives −10800 s, which becomes 75600 s.
    if (since_noon < 0) {
        since_noon += seconds_per_day;
    }
    return now_ms - static_cast<std::uint32_t>(since_noon * ms_per_second);
}

bool SilenceWindow::is_silent() const {
    // The remainder keeps the test right when the stored noon is over a day old. At 14:00:00 the
    // distance equals silence_ms, so silence has ended.
    const std::uint32_t since_noon =
        (sys::get_time_ms() - _noon_ms.load(std::memory_order_relaxed)) % ms_per_day;
    return since_noon < silence_ms;
}

void SilenceWindow::refresh() {
    const sys::LocalTime local = sys::get_local_time();
    const std::uint32_t now = sys::get_time_ms();
    _noon_ms.store(find_noon_ms(now, local.hour, local.minute, local.second),
                   std::memory_order_relaxed);
    _last_refresh_ms = now;
}

void SilenceWindow::refresh_if_due() {
    // Unsigned subtraction survives the counter's wrap: from 4294967000 to 59704 is 60000 ms.
    if (sys::get_time_ms() - _last_refresh_ms >= refresh_period_ms) {
        refresh();
    }
}

} // namespace felinade
