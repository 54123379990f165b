#pragma once

// What one storm (one seed, on one or more instances) found, in a form that crosses a pipe
// from the process that ran it to the one that reports it.

#include <cstdint>
#include <type_traits>

namespace stress {

struct StormReport {
    static constexpr int fault_text_size = 200;

    std::uint64_t seed = 0;
    std::int64_t blocks = 0;
    std::int64_t frames = 0;
    std::int64_t non_finite = 0; // output samples that were NaN or infinite
    float peak = 0.0f;           // largest finite output magnitude
    double seconds = 0.0;
    std::int64_t rss_growth_kb = 0;
    std::int32_t round_trips = 0;   // chunk round trips checked against the twin
    std::int32_t twin_diverged = 0; // twins that parted by the priority hold's wall time
    std::int32_t editor_opens = 0;
    std::int32_t faults = 0;
    char first_fault[fault_text_size] = {};

    // Records a fault; the first one's text is kept.
    void add_fault(const char* text);
    // Adds another instance's counts (same seed, another thread).
    void merge(const StormReport& other);
};

static_assert(std::is_trivially_copyable_v<StormReport>);

} // namespace stress
