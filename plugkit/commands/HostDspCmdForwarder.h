#pragma once

#include "plugkit/HostDspInterface.h"

namespace plugkit {

class PluginCmdInterface;

// The parameter operations of the DSP object's host services, the same for every format:
// forwarded to the adapter's command path on the caller's thread. Until an adapter is given,
// nothing is taken and notify_host answers 1.
class HostDspCmdForwarder : public HostDspInterface {
public:
    bool can_take(int index, std::int32_t priority) override;
    bool take(int index, std::int32_t priority) override;
    void release(int index, std::int32_t priority) override;
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    std::int32_t notify_host(int index, float value) override;
    bool set_param(int index, float value, std::int32_t priority) override;
    // Without releasing, telling the host.
    void load_program(const ProgramSlot& program, std::int32_t priority) override;

protected:
    // The adapter's command path (not owned).
    void set_cmd(PluginCmdInterface* cmd) { _cmd = cmd; }

private:
    PluginCmdInterface* _cmd = nullptr;
};

} // namespace plugkit
