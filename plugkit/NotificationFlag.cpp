/*
 * Each change stores the atomic first and runs its hook second, on the calling thread.
 */
#include "plugkit/NotificationFlag.h"

namespace plugkit {

void NotificationFlag::notify(NotifierInterface& /*notifier*/) {
    _raised.store(true, std::memory_order_release);
    do_set_hook();
}

void NotificationFlag::clear() {
    _raised.store(false, std::memory_order_release);
    do_clear_hook();
}

bool NotificationFlag::test_and_clear() {
    // One exchange, so a raise arriving between a separate load and store cannot be lost.
    const bool was_raised = _raised.exchange(false, std::memory_order_acq_rel);
    do_clear_hook();
    return was_raised;
}

} // namespace plugkit
