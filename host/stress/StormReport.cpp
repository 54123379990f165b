/*
 * Counts faults and sums the results of several storms into one report, keeping the first fault's
 * text.
 */
#include "host/stress/StormReport.h"

#include <algorithm>
#include <cstring>

namespace stress {

void StormReport::add_fault(const char* text) {
    if (faults++ == 0) {
        std::strncpy(first_fault, text, fault_text_size - 1);
        first_fault[fault_text_size - 1] = '\0';
    }
}

void StormReport::merge(const StormReport& other) {
    blocks += other.blocks;
    frames += other.frames;
    non_finite += other.non_finite;
    peak = std::max(peak, other.peak);
    round_trips += other.round_trips;
    twin_diverged += other.twin_diverged;
    editor_opens += other.editor_opens;
    if (other.faults > 0) {
        // Checked before the addition: with 0 faults here and 2 in the other, its text is taken,
        // then the count becomes 2.
        if (faults == 0) {
            std::memcpy(first_fault, other.first_fault, fault_text_size);
        }
        faults += other.faults;
    }
}

} // namespace stress
