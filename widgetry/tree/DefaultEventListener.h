#pragma once

#include "widgetry/tree/EventListenerInterface.h"
#include "widgetry/tree/ListenerChainInterface.h"

namespace widgetry {

// A listener that allows every change and passes values through unchanged; the base of the
// editor's listeners. A chained object, when set, hears the value changes and the messages.
class DefaultEventListener : public EventListenerInterface {
public:
    void focus_gained() override {}
    void focus_lost() override {}
    bool may_change(std::int32_t) override { return true; }
    bool begin_gesture(std::int32_t) override { return true; }
    void end_gesture(std::int32_t) override {}
    double value_changed(double value, std::int32_t flag) override;
    double filter_gesture_value(double value, std::int32_t) override { return value; }
    double filter_external_value(double value, std::int32_t) override { return value; }
    void value_hint(double) override {}
    double map_display_value(double value) override { return value; }
    double map_entered_value(double value) override { return value; }
    void before_message(MessageInterface& message) override;
    void after_message(MessageInterface& message) override;
    void attach_control(ControlInterface* control) override { _control = control; }
    ControlInterface* get_control() const override { return _control; }

    // chained is not owned; its back-pointer is set to this listener. Null removes it.
    void set_chained(ListenerChainInterface* chained);

private:
    ControlInterface* _control = nullptr;
    ListenerChainInterface* _chained = nullptr;
};

} // namespace widgetry
