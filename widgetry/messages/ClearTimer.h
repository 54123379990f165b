/*
 * Carries the id of the timer to stop on its way up to the window.
 */
#pragma once

#include "widgetry/messages/MessageUp.h"
#include "widgetry/messages/TimerMessage.h"

#include <cstdint>

namespace widgetry {

// Stops the timer timer_id.
class ClearTimer : public MessageUp, public TimerMessage {
public:
    explicit ClearTimer(std::int32_t timer_id_) : timer_id(timer_id_) {}

    // The id that SetTimer wrote to its id_out.
    std::int32_t timer_id;
};

} // namespace widgetry
