/*
 * Asks a window for a timer and turns that timer's Notify messages into ticks of the editor,
 * passing on the time they carry.
 */
#include "felinade/editor/PostedChangeTimer.h"

#include "felinade/editor/FelinadeGui.h"
#include "widgetry/messages/Notify.h"
#include "widgetry/messages/SetTimer.h"

namespace felinade {

int PostedChangeTimer::start(widgetry::MessageHandlerInterface& window) {
    widgetry::SetTimer request(*this, period_s, _timer_id);
    return window.process_message(request);
}

int PostedChangeTimer::process_message(widgetry::MessageInterface& message) {
    const auto* notify = dynamic_cast<const widgetry::Notify*>(&message);
    // Messages of another type or with another timer id are ignored.
    if (notify != nullptr && notify->timer_id == _timer_id) {
        _gui.tick(notify->time);
    }
    return 0;
}

} // namespace felinade
