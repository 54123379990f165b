/*
 * Tracks which parameters may open a host edit gesture and which gestures are open, all under one
 * spin lock. begin clears a parameter's ready flag, add_open records the gesture, and the end pass
 * in the header sets the flag again. Until reset has sized the flags, begin refuses every index.
 */
#include "plugkit/vst2/GestureList.h"

namespace plugkit {

void GestureList::reset(int nbr_params) {
    const auto count = static_cast<std::size_t>(nbr_params > 0 ? nbr_params : 0);
    const std::lock_guard<basic::SpinLock> guard(_lock);
    _ready.assign(count, 1);
    _open.clear();
    _open.reserve(count);
}

bool GestureList::begin(int index) {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    const auto i = static_cast<std::size_t>(index);
    // After reset(4), indexes -1 and 4 are refused, and so is a second begin(2) before the end
    // pass frees 2.
    if (index < 0 || i >= _ready.size() || _ready[i] == 0) {
        return false;
    }
    _ready[i] = 0;
    return true;
}

void GestureList::add_open(int index, std::int32_t host_index) {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    // At most one open gesture per parameter: the reserved capacity always suffices.
    _open.push_back(Open{index, host_index});
}

void GestureList::abandon() {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    _abandoned = true;
}

bool GestureList::is_abandoned() {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    return _abandoned;
}

} // namespace plugkit
