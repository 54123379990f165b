#pragma once

namespace widgetry {

// Base of every message of the widget tree. Kinds are told apart by their run-time type, so the
// base holds nothing but the virtual destructor.
class MessageInterface {
public:
    virtual ~MessageInterface() = default;

protected:
    MessageInterface() = default;
    MessageInterface(const MessageInterface&) = default;
    MessageInterface& operator=(const MessageInterface&) = default;
};

} // namespace widgetry
