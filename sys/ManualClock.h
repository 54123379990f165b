#pragma once

#include "sys/Clock.h"

#include <atomic>

namespace sys {

// A clock driven by hand, for tests: time moves only when told to.
class ManualClock final : public ClockInterface {
public:
    std::uint32_t get_time_ms() const override { return _ms.load(std::memory_order_relaxed); }
    LocalTime get_local_time() const override { return _local; }

    void set_time_ms(std::uint32_t ms) { _ms.store(ms, std::memory_order_relaxed); }
    void advance_ms(std::uint32_t ms) { _ms.fetch_add(ms, std::memory_order_relaxed); }
    void set_local_time(const LocalTime& local) { _local = local; }

private:
    std::atomic<std::uint32_t> _ms{0};
    LocalTime _local{10, 0, 0, 2};
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(const ClockInterface& clock) { set_clock(&clock); }
    ~ScopedClock() { set_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace sys
