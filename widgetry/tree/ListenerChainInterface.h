#pragma once

#include "widgetry/messages/MessageInterface.h"

#include <cstdint>

namespace widgetry {

class DefaultEventListener;

// An object chained to a DefaultEventListener: it hears the listener's value changes and the
// messages around which the listener is called.
class ListenerChainInterface {
public:
    virtual ~ListenerChainInterface() = default;

    virtual void value_notice(double value, std::int32_t flag) = 0;
    virtual void before_message_notice(MessageInterface& message) = 0;
    virtual void after_message_notice(MessageInterface& message) = 0;

    // Set by DefaultEventListener::set_chained.
    void set_listener(DefaultEventListener* listener) { _listener = listener; }
    DefaultEventListener* get_listener() const { return _listener; }

private:
    DefaultEventListener* _listener = nullptr;
};

} // namespace widgetry
