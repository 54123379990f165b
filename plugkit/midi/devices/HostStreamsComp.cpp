/*
 * Offers the host's two streams to the selector as one entry in each list, and hands out the
 * derived class's port when the index matches.
 */
#include "plugkit/midi/devices/HostStreamsComp.h"

#include "plugkit/midi/MidiInInterface.h"
#include "plugkit/midi/MidiOutInterface.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

namespace plugkit {

int HostStreamsComp::activate_ports() {
    const int result = _in.activate();
    return result != 0 ? result : _out.activate();
}

// Reverse order of activation: output first, then input.
int HostStreamsComp::release_ports() {
    _out.deactivate();
    _in.deactivate();
    return 0;
}

int HostStreamsComp::scan_inputs(int /*first*/) {
    use_selector()->add_input({input_name, 0, jack_input_name});
    return 0;
}

int HostStreamsComp::scan_outputs(int /*first*/) {
    use_selector()->add_output({output_name, 0, {}});
    return 0;
}

// With one entry added, the first index of the range is the one to match; otherwise port keeps the
// caller's value.
int HostStreamsComp::open_input(int index, MidiInInterface*& port) {
    if (index == get_first_in()) {
        port = &_in;
    }
    return 0;
}

int HostStreamsComp::open_output(int index, MidiOutInterface*& port) {
    if (index == get_first_out()) {
        port = &_out;
    }
    return 0;
}

} // namespace plugkit
