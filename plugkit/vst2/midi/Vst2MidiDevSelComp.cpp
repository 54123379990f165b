/*
 * Forwards the plug-in object to both host MIDI ports before attaching them; without a selector or
 * its manager they get the object but are left unattached.
 */
#include "plugkit/vst2/midi/Vst2MidiDevSelComp.h"

#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

namespace plugkit {

void Vst2MidiDevSelComp::on_plugin_set(Vst2EventHostInterface* plugin) {
    _input.set_plugin(plugin);
    _output.set_plugin(plugin);
    MidiDevSelectorInterface* selector = use_selector();
    if (selector != nullptr && selector->use_midi_mgr() != nullptr) {
        _input.attach(*selector->use_midi_mgr());
        _output.attach(*selector->use_midi_mgr());
    }
}

} // namespace plugkit
