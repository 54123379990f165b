/*
 * Decides which source may change a parameter by comparing priorities and the age of the last
 * accepted change. Time and priority are packed into one word, so a reader never sees the time of
 * one claim with the priority of another.
 */
#include "plugkit/commands/ParamPriority.h"

#include <cmath>

namespace plugkit {

namespace {

constexpr double ticks_per_second = 1000.0;

std::uint32_t to_tick(double seconds) {
    // The narrowing to 32 bits keeps the count modulo 2^32, which the age subtraction relies on.
    return static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(std::llround(seconds * ticks_per_second)));
}

std::uint64_t pack(std::uint32_t tick, std::int32_t prio) {
    // The cast to unsigned keeps a negative priority from sign-extending over the tick.
    return (std::uint64_t{tick} << 32) | static_cast<std::uint32_t>(prio);
}

std::uint32_t tick_of(std::uint64_t state) {
    return static_cast<std::uint32_t>(state >> 32);
}

std::int32_t priority_of(std::uint64_t state) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(state));
}

} // namespace

bool ParamPriority::accepts(std::uint64_t state, std::uint32_t now_tick, std::int32_t prio) const {
    // A claim at tick 4294967290 seen at tick 10 has age 16.
    const std::uint32_t age = now_tick - tick_of(state); // modulo 2^32: survives the wrap
    // With a hold of 500 ms, a lower priority is still refused at age 500 and accepted at 501.
    return prio >= priority_of(state) || age > _hold_ms;
}

bool ParamPriority::can_take(double now, std::int32_t prio) const {
    return accepts(_state.load(std::memory_order_acquire), to_tick(now), prio);
}

bool ParamPriority::take(double now, std::int32_t prio) {
    const std::uint32_t now_tick = to_tick(now);
    std::uint64_t state = _state.load(std::memory_order_acquire);
    do {
        // A failed exchange reloads state, so the test runs again on the newer claim.
        if (!accepts(state, now_tick, prio)) {
            return false;
        }
    } while (!_state.compare_exchange_weak(state, pack(now_tick, prio), std::memory_order_acq_rel,
                                           std::memory_order_acquire));
    return true;
}

void ParamPriority::release(std::int32_t prio) {
    std::uint64_t state = _state.load(std::memory_order_acquire);
    do {
        if (priority_of(state) != prio) {
            return;
        }
    } while (!_state.compare_exchange_weak(state, pack(tick_of(state), 0),
                                           std::memory_order_acq_rel, std::memory_order_acquire));
}

std::int32_t ParamPriority::get_priority() const {
    return priority_of(_state.load(std::memory_order_acquire));
}

} // namespace plugkit
