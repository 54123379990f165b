#pragma once

#include "widgetry/tree/DefaultEventListener.h"

#include <cstdint>
#include <vector>

namespace plugkit {
class HostGuiInterface;
class NormalizedParamInterface;
} // namespace plugkit

namespace felinade {

class MetaControl;

// The listener of one editor control: turns the control's events into calls of the editor's
// host services for one parameter index, passing the control's gesture flag as the priority
// (200 gesture, 50 glide, 1 reset). The host services decide whether a change is taken; a
// refusal reaches the control as a veto.
//
// Without host services every change is allowed and nothing is sent. Editor thread. The
// bindings, the host services and the parameter are not owned.
class ListenerBase : public widgetry::DefaultEventListener {
public:
    bool may_change(std::int32_t flag) override;
    bool begin_gesture(std::int32_t flag) override;
    void end_gesture(std::int32_t flag) override;
    // Sends value to the command path (narrowed to a 32-bit float); returns it unchanged.
    double filter_gesture_value(double value, std::int32_t flag) override;

    void set_bindings(std::vector<MetaControl>* bindings) { _bindings = bindings; }
    std::vector<MetaControl>* get_bindings() const { return _bindings; }
    void set_host_gui(plugkit::HostGuiInterface* host) { _host = host; }
    void bind_param(int index, plugkit::NormalizedParamInterface* param);
    int get_param_index() const { return _index; }
    plugkit::NormalizedParamInterface* use_param() { return _param; }
    const plugkit::NormalizedParamInterface* use_param() const { return _param; }

    // The control shows the parameter's normalized value (flag 1). Nothing happens without a
    // control or a parameter.
    void refresh_from_param();

private:
    std::vector<MetaControl>* _bindings = nullptr;
    plugkit::HostGuiInterface* _host = nullptr;
    int _index = -1;
    plugkit::NormalizedParamInterface* _param = nullptr;
};

} // namespace felinade
