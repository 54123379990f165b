/*
 * Presents the one JACK MIDI port that it holds to the device selector, which can list, open and
 * release it.
 */
#include "plugkit/jack/JackMidiDevSelComp.h"

#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

namespace plugkit {

int JackMidiDevSelComp::release_ports() {
    _input.deactivate();
    return 0;
}

int JackMidiDevSelComp::scan_inputs(int /*first*/) {
    use_selector()->add_input({input_name, 0, HostStreamsComp::input_name});
    return 0;
}

int JackMidiDevSelComp::open_input(int index, MidiInInterface*& port) {
    // Any other index leaves port unchanged and still returns 0.
    if (index == get_first_in()) {
        port = &_input;
    }
    return 0;
}

} // namespace plugkit
