/*
 * Passes the DSP object's host requests on to the core, and gives null or -1 while no core is set.
 */
#include "plugkit/frontend/HostDspCoreForwarder.h"

#include "plugkit/frontend/FrontEndCore.h"

namespace plugkit {

// Sets both pointers together, so passing null also detaches the command path.
void HostDspCoreForwarder::set_core(FrontEndCore* core) {
    _core = core;
    set_cmd(core);
}

MidiMgr* HostDspCoreForwarder::use_midi_mgr() {
    return _core != nullptr ? _core->use_midi_mgr() : nullptr;
}

ParamReorder* HostDspCoreForwarder::use_param_reorder() {
    return _core != nullptr ? &_core->use_param_reorder() : nullptr;
}

std::int32_t HostDspCoreForwarder::start_bkg_job() {
    return _core != nullptr ? _core->start_dsp_job() : -1;
}

void HostDspCoreForwarder::stop_bkg_job() {
    if (_core != nullptr) {
        _core->stop_dsp_job();
    }
}

} // namespace plugkit
