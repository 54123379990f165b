/*
 * Carries a control's gestures to the host under the bound parameter index, and the parameter's
 * value back to the control. Without a host, gestures are allowed and values pass through, so the
 * control still works alone.
 */
#include "felinade/editor/ListenerBase.h"

#include "plugkit/HostGuiInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "widgetry/controls/ControlInterface.h"

namespace felinade {

bool ListenerBase::may_change(std::int32_t flag) {
    return _host == nullptr || _host->can_take(_index, flag);
}

bool ListenerBase::begin_gesture(std::int32_t flag) {
    return _host == nullptr || _host->take(_index, flag);
}

void ListenerBase::end_gesture(std::int32_t flag) {
    if (_host != nullptr) {
        _host->release(_index, flag);
    }
}

double ListenerBase::filter_gesture_value(double value, std::int32_t flag) {
    if (_host != nullptr) {
        _host->set_param_and_notify(_index, static_cast<float>(value), flag);
    }
    // The host is sent a float, while the caller gets its double back unrounded.
    return value;
}

void ListenerBase::bind_param(int index, plugkit::NormalizedParamInterface* param) {
    _index = index;
    _param = param;
}

// Does nothing until both a control and a parameter are present.
void ListenerBase::refresh_from_param() {
    widgetry::ControlInterface* control = get_control();
    if (control != nullptr && _param != nullptr) {
        control->set_value_external(_param->norm, widgetry::gesture_flag::reset);
    }
}

} // namespace felinade
