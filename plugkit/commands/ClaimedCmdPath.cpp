/*
 * Stamps each parameter claim with the current time and lets the claim list decide whether a
 * change is taken.
 */
#include "plugkit/commands/ClaimedCmdPath.h"

#include "sys/Clock.h"

namespace plugkit {

bool ClaimedCmdPath::can_take(int index, std::int32_t prio) {
    return _claims.can_take(index, sys::get_time_s(), prio);
}

bool ClaimedCmdPath::take(int index, std::int32_t prio) {
    return _claims.take(index, sys::get_time_s(), prio);
}

void ClaimedCmdPath::release(int index, std::int32_t prio) {
    _claims.release(index, prio);
}

bool ClaimedCmdPath::set_param_and_notify(int index, float value, std::int32_t prio) {
    // A refused change returns before notify_host, so the host never hears a value that was not
    // taken.
    if (!set_param(index, value, prio)) {
        return false;
    }
    notify_host(index, value);
    return true;
}

} // namespace plugkit
