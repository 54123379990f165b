/*
 * Forwards value changes and the notices around messages to an optional chained object. That
 * object only observes: value_changed returns its input whatever the chained object does.
 */
#include "widgetry/tree/DefaultEventListener.h"

namespace widgetry {

double DefaultEventListener::value_changed(double value, std::int32_t flag) {
    if (_chained != nullptr) {
        _chained->value_notice(value, flag);
    }
    return value;
}

void DefaultEventListener::before_message(MessageInterface& message) {
    if (_chained != nullptr) {
        _chained->before_message_notice(message);
    }
}

void DefaultEventListener::after_message(MessageInterface& message) {
    if (_chained != nullptr) {
        _chained->after_message_notice(message);
    }
}

void DefaultEventListener::set_chained(ListenerChainInterface* chained) {
    _chained = chained;
    if (chained != nullptr) {
        // Null skips this step, as there is no object to point back.
        chained->set_listener(this);
    }
}

} // namespace widgetry
