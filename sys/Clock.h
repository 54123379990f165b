#pragma once

#include <cstdint>

namespace sys {

// Local wall-clock time, as the calendar rules of the effect need it.
struct LocalTime {
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..60
    int day_of_month = 1; // 1..31
};

// A source of the two clocks. The system's is used unless a test installs its own.
class ClockInterface {
public:
    virtual ~ClockInterface() = default;
    // Milliseconds since an arbitrary origin, wrapping at 2^32.
    virtual std::uint32_t get_time_ms() const = 0;
    virtual LocalTime get_local_time() const = 0;
};

// The millisecond counter of the installed clock. Lock-free, no allocation.
std::uint32_t get_time_ms();
// The millisecond counter in seconds (counter × 0.001).
double get_time_s();
LocalTime get_local_time();

// Installs a clock for the whole process (tests); null restores the system's clock.
// The clock must outlive its installation.
void set_clock(const ClockInterface* clock);

// The operating system's clocks.
class SystemClock final : public ClockInterface {
public:
    std::uint32_t get_time_ms() const override;
    LocalTime get_local_time() const override;
};

} // namespace sys
