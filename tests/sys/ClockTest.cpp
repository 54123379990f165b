#include "sys/ManualClock.h"

#include <gtest/gtest.h>

#include <ctime>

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
// silence keeps to the wall clock after a night of sleep.
TEST(Clock, SystemCounterFollowsTheBootTimeClock) {
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const std::uint32_t counter = sys::SystemClock().get_time_ms();
    const auto boot_ms =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(boot.tv_sec) * 1000u +
                                   static_cast<std::uint64_t>(boot.tv_nsec) / 1000000u);
    EXPECT_LE(static_cast<std::uint32_t>(counter - boot_ms), 1000u);
}

} // namespace
