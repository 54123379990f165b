#pragma once

#include "plugkit/midi/devices/HostStreamsComp.h"
#include "plugkit/vst2/midi/Vst2Component.h"
#include "plugkit/vst2/midi/Vst2MidiIn.h"
#include "plugkit/vst2/midi/Vst2MidiOut.h"

namespace plugkit {

// The selector component of the host's MIDI streams: one input, "VST MIDI In interface", and
// one output, "VST MIDI Out interface", owned for the component's whole life.
//
// The adapter adds it to the selector (first), sets up the MIDI manager and then gives it
// the plug-in object with set_plugin, which passes the object to both ports and attaches
// them to the manager.
class Vst2MidiDevSelComp : public HostStreamsComp, public Vst2Component {
public:
    Vst2MidiDevSelComp() : HostStreamsComp(_input, _output) {}

    // The adapter feeds host events to the input (Vst2MidiIn::process_events).
    Vst2MidiIn& use_input() { return _input; }
    Vst2MidiOut& use_output() { return _output; }

protected:
    void on_plugin_set(Vst2EventHostInterface* plugin) override;

private:
    Vst2MidiIn _input;
    Vst2MidiOut _output;
};

} // namespace plugkit
