#pragma once

#include "plugkit/commands/ParamPriority.h"

#include <cstdint>
#include <memory>

namespace plugkit {

// One priority record per internal parameter index (see ParamPriority for the rule and the
// lock-free design). An index outside the list is never taken: can_take and take answer
// false, release does nothing.
class ParamPriorityList {
public:
    // n records in their initial state (free). Allocates: not on the audio thread.
    void resize(int n);
    int get_size() const { return _size; }

    bool can_take(int index, double now, std::int32_t prio) const;
    bool take(int index, double now, std::int32_t prio);
    void release(int index, std::int32_t prio);

private:
    bool is_valid(int index) const { return index >= 0 && index < _size; }

    // An array, not a vector: the records hold atomics and never move.
    std::unique_ptr<ParamPriority[]> _records;
    int _size = 0;
};

} // namespace plugkit
