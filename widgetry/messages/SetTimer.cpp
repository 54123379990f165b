#include "widgetry/messages/SetTimer.h"

#include <atomic>

namespace widgetry {

namespace {

// Process-wide: ids stay unique for the life of the process, across windows and editors.
std::atomic<std::int32_t> timer_id_counter{0};

} // namespace

SetTimer::SetTimer(MessageHandlerInterface& handler_, float period_, std::int32_t& id_out)
    : handler(&handler_), period(period_), timer_id(++timer_id_counter) {
    id_out = timer_id;
}

} // namespace widgetry
