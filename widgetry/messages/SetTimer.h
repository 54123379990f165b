#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/messages/MessageUp.h"
#include "widgetry/messages/TimerMessage.h"

#include <cstdint>

namespace widgetry {

// Asks for Notify messages every period seconds, sent to handler. Each SetTimer constructed
// takes a new id from a process-wide counter (1, 2, 3, ...; never reused, whether or not the
// request is accepted) and also writes it to id_out, so the sender knows it before sending.
// Construct on the editor's thread.
class SetTimer : public MessageUp, public TimerMessage {
public:
    SetTimer(MessageHandlerInterface& handler_, float period_, std::int32_t& id_out);

    MessageHandlerInterface* handler;
    float period;
    std::int32_t timer_id;
};

} // namespace widgetry
