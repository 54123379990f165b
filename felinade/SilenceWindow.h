#pragma once

#include <atomic>
#include <cstdint>

namespace felinade {

// The daily silence: two hours from 12:00 local time.
//
// The audio thread decides from the millisecond counter alone: it keeps the counter's value at
// the latest local noon and compares unsigned 32-bit differences, so the counter's wrap every
// 49.7 days changes nothing. The noon value is fixed at construction and refreshed from the
// wall clock about once a minute off the audio thread (refresh_if_due, run by the effect's
// background job), which follows daylight-saving changes, clock corrections and the drift
// between the two clocks.
class SilenceWindow {
public:
    static constexpr std::uint32_t ms_per_day = 86'400'000;
    static constexpr std::uint32_t silence_ms = 7'200'000;
    static constexpr std::uint32_t refresh_period_ms = 60'000;

    // Reads both clocks (not the audio thread).
    SilenceWindow();

    // Audio thread: no lock, no system call.
    bool is_silent() const;

    // Reads both clocks again (not the audio thread).
    void refresh();
    // refresh, when at least refresh_period_ms passed since the last one. One thread at a
    // time (the worker).
    void refresh_if_due();

    // The counter value at the latest local noon for a counter reading and the local time of
    // day at that moment.
    static std::uint32_t find_noon_ms(std::uint32_t now_ms, int hour, int minute, int second);

private:
    std::atomic<std::uint32_t> _noon_ms{0};
    std::uint32_t _last_refresh_ms = 0;
};

} // namespace felinade
