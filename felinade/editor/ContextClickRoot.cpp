/*
 * Offers keys and button presses to the listener first; a taken one returns 1 without reaching the
 * base class, which handles everything else.
 */
#include "felinade/editor/ContextClickRoot.h"

#include "widgetry/messages/KeyPressed.h"
#include "widgetry/pointer/MouseClick.h"

namespace felinade {

int ContextClickRoot::process_node_message(widgetry::MessageInterface& message) {
    if (const auto* key = dynamic_cast<widgetry::KeyPressed*>(&message)) {
        return _listener != nullptr && _listener->takes_key(key->kind)
                   ? 1
                   : CtrlGroupItem::process_node_message(message);
    }
    auto* click = dynamic_cast<widgetry::MouseClick*>(&message);
    if (click == nullptr || _listener == nullptr) {
        return CtrlGroupItem::process_node_message(message);
    }
    // No button down marks the release, which follows its press: taken or passed on, with the flag
    // cleared for the next one.
    if (click->buttons == 0) {
        const bool taken = _press_taken;
        _press_taken = false;
        return taken ? 1 : CtrlGroupItem::process_node_message(message);
    }
    // A bit test, so right pressed together with left still counts as a context click.
    if ((click->buttons & widgetry::mouse_button::right) != 0) {
        _press_taken = true;
        _listener->context_click(click->position);
        return 1;
    }
    // Stored even when false, so the controls also get the release of a press they received.
    _press_taken = _listener->takes_click(click->position);
    return _press_taken ? 1 : CtrlGroupItem::process_node_message(message);
}

} // namespace felinade
