#pragma once

#include "widgetry/messages/MessageDown.h"
#include "widgetry/messages/TimerMessage.h"

#include <cstdint>

namespace widgetry {

// Timer timer_id fired at time (toolkit time: the millisecond counter × 0.001, in seconds).
class Notify : public MessageDown, public TimerMessage {
public:
    Notify(std::int32_t timer_id_, double time_)
        : MessageDown(Rect()), timer_id(timer_id_), time(time_) {}

    std::int32_t timer_id;
    double time;
};

} // namespace widgetry
