/*
 * Links a port to its manager: the effect and receiver pointers are copied at attach, while the
 * NRPN option is looked up at each call.
 */
#include "plugkit/midi/devices/MidiDevInterface.h"

#include "plugkit/midi/MidiMgr.h"

namespace plugkit {

void MidiDevInterface::attach(MidiMgr& midi_mgr) {
    _midi_mgr = &midi_mgr;
    _dsp = midi_mgr.use_dsp();
    _receiver = midi_mgr.use_in_receiver();
}

bool MidiDevInterface::is_nrpn_compatible() const {
    return _midi_mgr == nullptr || _midi_mgr->use_options().nrpn_compatibility != 0;
}

} // namespace plugkit
