#pragma once

#include "widgetry/tree/CtrlGroupItem.h"
#include "widgetry/tree/Point.h"

#include <cstdint>

namespace felinade {

// Hears the face's context clicks before the controls do.
class ContextClickListener {
public:
    virtual ~ContextClickListener() = default;
    // A right button press at position (window coordinates).
    virtual void context_click(widgetry::Point position) = 0;
    // Any other button press; true takes it away from the controls.
    virtual bool takes_click(widgetry::Point position) = 0;
    // A key (widgetry::KeyPressed's kinds); true takes it away from the controls.
    virtual bool takes_key(std::int32_t kind) = 0;
};

// The face's control root: a right button press (the context click) goes to the listener
// instead of the controls, and so does the release that ends it, so that no knob turns and
// the switch does not flip; other presses reach the controls unless the listener takes them.
// Editor thread.
class ContextClickRoot : public widgetry::CtrlGroupItem {
public:
    // listener: not owned; null lets every click through.
    void set_listener(ContextClickListener* listener) { _listener = listener; }
    int process_node_message(widgetry::MessageInterface& message) override;

private:
    ContextClickListener* _listener = nullptr;
    // A press was taken: its release is taken too.
    bool _press_taken = false;
};

} // namespace felinade
