#pragma once

#include "plugkit/HostGuiInterface.h"

namespace plugkit {

class FrontEndCore;

// The parameter and channel operations of an in-process editor's host services, the same for
// every format whose editor runs beside the effect: forwarded to the front end's core on the
// caller's thread. Until a core is given, nothing is taken and there is no channel.
class HostGuiCoreForwarder : public HostGuiInterface {
public:
    bool can_take(int index, std::int32_t priority) override;
    bool take(int index, std::int32_t priority) override;
    void release(int index, std::int32_t priority) override;
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    // Without releasing, telling the host.
    void load_program(const ProgramSlot& program, std::int32_t priority) override;
    EditorChannelInterface* use_editor_channel() override;

protected:
    // The front end's core (not owned), or null.
    void set_core(FrontEndCore* core) { _core = core; }

private:
    FrontEndCore* _core = nullptr;
};

} // namespace plugkit
