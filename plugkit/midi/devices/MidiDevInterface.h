#pragma once

#include "basic/SettingClientInterface.h"

namespace plugkit {

class DspInterface;
class MidiMgr;
class MidiReceiverInterface;

// Base of every MIDI port, input or output. A port is attached to the MIDI manager, activated
// once, then started and stopped by the device selection; the manager drives begin_block and
// end_block around each processing call on the audio thread.
//
// Threads: activate, deactivate, start and stop run on the adapter's thread while no audio is
// processed; begin_block and end_block on the audio thread (never allocate, lock or block).
class MidiDevInterface : public basic::SettingClientInterface {
public:
    ~MidiDevInterface() override = default;

    // Ports keep no settings of their own.
    int save_settings(basic::ConfKeyMulti& /*block*/) override { return 0; }
    int load_settings(const basic::ConfKeyMulti& /*block*/) override { return 0; }

    virtual int activate() { return 0; }
    virtual void deactivate() {}
    // 0 on success, -1 when the device cannot be opened or closed.
    virtual int start() = 0;
    virtual int stop() = 0;
    virtual void begin_block() = 0;
    virtual void end_block() = 0;

    // Stores the manager and takes the effect and the input receiver from it.
    void attach(MidiMgr& midi_mgr);

    MidiMgr* use_midi_mgr() const { return _midi_mgr; }
    DspInterface* use_dsp() const { return _dsp; }

protected:
    // The "NRPN Compatibility" option of the manager; 1 (standard roles) when not attached.
    bool is_nrpn_compatible() const;

    DspInterface* _dsp = nullptr;
    MidiMgr* _midi_mgr = nullptr;
    MidiReceiverInterface* _receiver = nullptr;
};

} // namespace plugkit
