/*
 * Routes time queries through one process-wide atomic pointer, which starts at the system's clock
 * and is swapped by set_clock.
 */
#include "sys/Clock.h"

#include <atomic>

namespace sys {

namespace {

const SystemClock system_clock;
std::atomic<const ClockInterface*> installed_clock{&system_clock};

// The acquire load pairs with the release store in set_clock, so a thread that sees a newly
// installed clock also sees its contents.
const ClockInterface& use_clock() {
    return *installed_clock.load(std::memory_order_acquire);
}

} // namespace

std::uint32_t get_time_ms() {
    return use_clock().get_time_ms();
}

double get_time_s() {
    return get_time_ms() * 0.001;
}

LocalTime get_local_time() {
    return use_clock().get_local_time();
}

void set_clock(const ClockInterface* clock) {
    installed_clock.store(clock != nullptr ? clock : &system_clock, std::memory_order_release);
}

} // namespace sys
