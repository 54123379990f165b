#include "sys/ManualClock.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

namespace {

// While set, clock_gettime answers these made-up readings: the boot-time clock far ahead of
// the monotonic one, as after a night of suspend, and past 2^32 milliseconds, so that the
// counter has wrapped.
std::atomic<bool> fake_clocks{false};
constexpr timespec fake_boot_time{5'000'000, 123'456'789};    // 57 days, 5 000 000 123 ms
constexpr timespec fake_monotonic_time{4'000'000, 5'000'000}; // a day and a half less
constexpr timespec fake_real_time{1'800'000'000, 0};

} // namespace

// This test program's clock_gettime stands in for the C library's (the program's own
// definition wins at link time), so the system clock's readings can be chosen.
extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept {
    if (fake_clocks.load()) {
        switch (clock) {
        case CLOCK_BOOTTIME:
            *now = fake_boot_time;
            return 0;
        case CLOCK_MONOTONIC:
        case CLOCK_MONOTONIC_RAW:
        case CLOCK_MONOTONIC_COARSE:
            *now = fake_monotonic_time;
            return 0;
        case CLOCK_REALTIME:
        case CLOCK_REALTIME_COARSE:
            *now = fake_real_time;
            return 0;
        default:
            break;
        }
    }
    return static_cast<int>(syscall(SYS_clock_gettime, clock, now));
}

namespace {

TEST(Clock, InstalledClockReplacesTheSystemClockUntilRemoved) {
    sys::ManualClock manual;
    manual.set_time_ms(0xFFFFFFF0u);
    manual.set_local_time({12, 59, 0, 8});
    {
        sys::ScopedClock guard(manual);
        EXPECT_EQ(sys::get_time_ms(), 0xFFFFFFF0u);
        manual.advance_ms(0x20);
        EXPECT_EQ(sys::get_time_ms(), 0x10u) << "the counter wraps at 2^32";
        EXPECT_DOUBLE_EQ(sys::get_time_s(), 0.016);
        EXPECT_EQ(sys::get_local_time().hour, 12);
        EXPECT_EQ(sys::get_local_time().day_of_month, 8);
    }
    const auto first = sys::get_time_ms();
    const auto second = sys::get_time_ms();
    EXPECT_LE(static_cast<std::uint32_t>(second - first), 1000u) << "system clock is back";
    const auto local = sys::get_local_time();
    EXPECT_GE(local.day_of_month, 1);
    EXPECT_LE(local.day_of_month, 31);
}

// The counter counts the time the machine was suspended, as Windows' does, so the daily
// silence keeps to the wall clock after a night of sleep: it must read the boot-time clock,
// not the monotonic one (which stops while suspended) nor the wall clock.
TEST(Clock, SystemCounterFollowsTheBootTimeClock) {
    fake_clocks = true;
    const std::uint32_t counter = sys::SystemClock().get_time_ms();
    fake_clocks = false;
    // 5 000 000 123 ms wrapped at 2^32: 5 000 000 123 − 4 294 967 296.
    EXPECT_EQ(counter, 705'032'827u);
}

} // namespace
