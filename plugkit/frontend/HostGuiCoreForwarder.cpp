/*
 * Passes an in-process editor's parameter, program and channel calls on to the front end's core,
 * with a null check before each so that an editor may call before set_core has run.
 */
#include "plugkit/frontend/HostGuiCoreForwarder.h"

#include "plugkit/frontend/FrontEndCore.h"

namespace plugkit {

bool HostGuiCoreForwarder::can_take(int index, std::int32_t priority) {
    return _core != nullptr && _core->can_take(index, priority);
}

bool HostGuiCoreForwarder::take(int index, std::int32_t priority) {
    return _core != nullptr && _core->take(index, priority);
}

void HostGuiCoreForwarder::release(int index, std::int32_t priority) {
    if (_core != nullptr) {
        _core->release(index, priority);
    }
}

bool HostGuiCoreForwarder::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _core != nullptr && _core->set_param_and_notify(index, value, priority);
}

void HostGuiCoreForwarder::load_program(const ProgramSlot& program, std::int32_t priority) {
    if (_core != nullptr) {
        _core->load_program(program, priority, false, true);
    }
}

// The core hands out its channel by reference. Its address is taken after the null check, so a
// caller must be ready for null.
EditorChannelInterface* HostGuiCoreForwarder::use_editor_channel() {
    return _core != nullptr ? &_core->use_editor_channel() : nullptr;
}

} // namespace plugkit
