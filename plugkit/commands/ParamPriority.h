#pragma once

#include <atomic>
#include <cstdint>

namespace plugkit {

// The claim on one parameter: a change from priority p at time now (seconds) is taken when
// p is at least the claim's priority, or when the claim is older than the hold time
// (strictly: last change + hold time < now). A taken change becomes the claim.
//
// Lock-free: priority and last change live in one 64-bit atomic word, so can_take is one
// load and take/release are compare-and-swap loops that retry only when another thread
// changed this very record in between, a few instructions each. No caller ever waits for
// another thread, which keeps the audio thread (MIDI, host automation) safe. Never allocates.
//
// Times are kept as ticks of the millisecond counter (now × 1000, modulo 2^32), so that a
// claim ages correctly when the counter wraps instead of holding for 49 days.
class ParamPriority {
public:
    ParamPriority() = default;
    virtual ~ParamPriority() = default;
    ParamPriority(const ParamPriority&) = delete;
    ParamPriority& operator=(const ParamPriority&) = delete;

    bool can_take(double now, std::int32_t prio) const;
    // The same test; when true the claim becomes (now, prio). Answers the test.
    bool take(double now, std::int32_t prio);
    // When the claim's priority is prio, the parameter becomes free (priority 0).
    void release(std::int32_t prio);

    std::int32_t get_priority() const;

private:
    bool accepts(std::uint64_t state, std::uint32_t now_tick, std::int32_t prio) const;

    // How long a claim keeps lower priorities out: 0.5 s.
    std::uint32_t _hold_ms = 500;
    // Last change tick in the upper 32 bits, priority in the lower 32 bits.
    std::atomic<std::uint64_t> _state{0};
};

} // namespace plugkit
