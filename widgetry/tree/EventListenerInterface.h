#pragma once

#include "widgetry/messages/MessageInterface.h"

#include <cstdint>

namespace widgetry {

class ControlInterface;

// The observer a control notifies. flag is the gesture flag of the change (1 reset by
// double-click, 200 user gesture, 50 glide after the gesture); listeners pass it on unchanged.
// Called on the editor's thread, with the control's busy flag set: a listener must not call
// the control's set_listener from here.
class EventListenerInterface {
public:
    virtual ~EventListenerInterface() = default;

    // The control took the focus on a click.
    virtual void focus_gained() = 0;
    // Not called by the toolkit's controls.
    virtual void focus_lost() = 0;
    // Asked before any value change; false vetoes it.
    virtual bool may_change(std::int32_t flag) = 0;
    // A user gesture starts or goes on (the result is not used by the controls).
    virtual bool begin_gesture(std::int32_t flag) = 0;
    virtual void end_gesture(std::int32_t flag) = 0;
    // After filtering, before the value is stored; returns the value to store.
    virtual double value_changed(double value, std::int32_t flag) = 0;
    // A value from the user's gesture; returns the value to use.
    virtual double filter_gesture_value(double value, std::int32_t flag) = 0;
    // A value set from outside the control; returns the value to use.
    virtual double filter_external_value(double value, std::int32_t flag) = 0;
    // Not called by the toolkit's controls.
    virtual void value_hint(double value) = 0;
    // Not called by the toolkit's controls; answer value unchanged.
    virtual double map_display_value(double value) = 0;
    virtual double map_entered_value(double value) = 0;
    // Around every message the control handles.
    virtual void before_message(MessageInterface& message) = 0;
    virtual void after_message(MessageInterface& message) = 0;
    // The listener was installed on control (not owned).
    virtual void attach_control(ControlInterface* control) = 0;
    virtual ControlInterface* get_control() const = 0;
};

} // namespace widgetry
