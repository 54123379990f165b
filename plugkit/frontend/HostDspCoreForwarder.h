#pragma once

#include "plugkit/commands/HostDspCmdForwarder.h"

namespace plugkit {

class FrontEndCore;

// The DSP object's host services that every format answers from its front end's core alone:
// the command path, the MIDI manager, the parameter order and the background jobs. The format
// adds the time, the pins and the data path. Until a core is given: no MIDI, no order, no job.
class HostDspCoreForwarder : public HostDspCmdForwarder {
public:
    MidiMgr* use_midi_mgr() override;
    ParamReorder* use_param_reorder() override;
    // The DSP object's job joins the front end's background jobs.
    std::int32_t start_bkg_job() override;
    void stop_bkg_job() override;

protected:
    // The front end's core (not owned), or null.
    void set_core(FrontEndCore* core);

private:
    FrontEndCore* _core = nullptr;
};

} // namespace plugkit
