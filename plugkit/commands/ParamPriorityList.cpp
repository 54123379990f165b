/*
 * Routes each claim operation to the record of its parameter after a range check.
 */
#include "plugkit/commands/ParamPriorityList.h"

#include <algorithm>

namespace plugkit {

void ParamPriorityList::resize(int n) {
    // A negative count gives an empty list, in which every index is invalid.
    _size = std::max(n, 0);
    // The old records are destroyed along with their claims, so no other thread may be using the
    // list during this call.
    _records = std::make_unique<ParamPriority[]>(static_cast<std::size_t>(_size));
}

bool ParamPriorityList::can_take(int index, double now, std::int32_t prio) const {
    return is_valid(index) && _records[static_cast<std::size_t>(index)].can_take(now, prio);
}

bool ParamPriorityList::take(int index, double now, std::int32_t prio) {
    return is_valid(index) && _records[static_cast<std::size_t>(index)].take(now, prio);
}

void ParamPriorityList::release(int index, std::int32_t prio) {
    if (is_valid(index)) {
        _records[static_cast<std::size_t>(index)].release(prio);
    }
}

} // namespace plugkit
