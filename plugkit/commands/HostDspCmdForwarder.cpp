/*
 * Passes the DSP object's parameter operations straight to the command path, which alone decides
 * about priorities and values. Each method tests the pointer first, so calls made before set_cmd
 * are harmless refusals.
 */
#include "plugkit/commands/HostDspCmdForwarder.h"

#include "plugkit/commands/PluginCmdInterface.h"

namespace plugkit {

bool HostDspCmdForwarder::can_take(int index, std::int32_t priority) {
    return _cmd != nullptr && _cmd->can_take(index, priority);
}

bool HostDspCmdForwarder::take(int index, std::int32_t priority) {
    return _cmd != nullptr && _cmd->take(index, priority);
}

void HostDspCmdForwarder::release(int index, std::int32_t priority) {
    if (_cmd != nullptr) {
        _cmd->release(index, priority);
    }
}

bool HostDspCmdForwarder::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _cmd != nullptr && _cmd->set_param_and_notify(index, value, priority);
}

std::int32_t HostDspCmdForwarder::notify_host(int index, float value) {
    // The fallback equals the answer of a working command path, so a caller cannot tell from it
    // that no path was set.
    return _cmd != nullptr ? _cmd->notify_host(index, value) : 1;
}

bool HostDspCmdForwarder::set_param(int index, float value, std::int32_t priority) {
    return _cmd != nullptr && _cmd->set_param(index, value, priority);
}

void HostDspCmdForwarder::load_program(const ProgramSlot& program, std::int32_t priority) {
    if (_cmd != nullptr) {
        // The flags are release_after = false and tell_host = true.
        _cmd->load_program(program, priority, false, true);
    }
}

} // namespace plugkit
