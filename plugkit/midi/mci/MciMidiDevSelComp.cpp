/*
 * Turns the selector's list indexes into WinMM device numbers and holds the port object behind the
 * chosen one. Scanning adds one entry per device, so a device's place in this component's range is
 * its number. Opening subtracts the start of the range and creates a port, which the selector then
 * starts. The component needs its selector before it can scan.
 */
#include "plugkit/midi/mci/MciMidiDevSelComp.h"

#include "plugkit/midi/devices/DevicePortCreation.h"

namespace plugkit {

namespace {

// Lists the devices of one direction by their product names, in WinMM order: 0, or -1 at the
// first capabilities query that fails (the entries added so far stay).
template <class Caps>
int scan_devices(UINT count, MMRESULT(WINAPI* get_caps)(UINT_PTR, Caps*, UINT),
                 void (MidiDevSelectorInterface::*add)(const MidiPortEntry&),
                 MidiDevSelectorInterface& selector) {
    // A failed query ends the scan instead of being skipped, since a gap would shift the later
    // entries away from their device numbers.
    for (UINT i = 0; i < count; ++i) {
        Caps caps{};
        if (get_caps(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR) {
            return -1;
        }
        (selector.*add)({caps.szPname, 0, {}});
    }
    return 0;
}

} // namespace

MciMidiDevSelComp::~MciMidiDevSelComp() {
    release_ports();
}

// Destroys the port objects, so the manager must no longer hold them when this runs.
int MciMidiDevSelComp::release_ports() {
    _input.reset();
    _output.reset();
    return 0;
}

int MciMidiDevSelComp::scan_inputs(int /*first*/) {
    return scan_devices(midiInGetNumDevs(), &midiInGetDevCapsA,
                        &MidiDevSelectorInterface::add_input, *use_selector());
}

int MciMidiDevSelComp::scan_outputs(int /*first*/) {
    return scan_devices(midiOutGetNumDevs(), &midiOutGetDevCapsA,
                        &MidiDevSelectorInterface::add_output, *use_selector());
}

int MciMidiDevSelComp::open_input(int index, MidiInInterface*& port) {
    // The previous port goes first, even if the index turns out to belong to another component.
    _input.reset();
    // With a first index of 1 and three devices, index 3 is device 2, while index 0 gives -1 and
    // is left unclaimed: the result is 0 and port is not touched.
    const int device = index - get_first_in();
    if (device < 0 || device >= get_nbr_in()) {
        return 0;
    }
    const int result =
        create_device_port(use_selector(), _input, static_cast<UINT>(device), input_queue_size);
    if (result == 0) {
        port = _input.get();
    }
    return result;
}

int MciMidiDevSelComp::open_output(int index, MidiOutInterface*& port) {
    _output.reset();
    const int device = index - get_first_out();
    if (device < 0 || device >= get_nbr_out()) {
        return 0;
    }
    const int result = create_device_port(use_selector(), _output, static_cast<UINT>(device));
    if (result == 0) {
        port = _output.get();
    }
    return result;
}

int MciMidiDevSelComp::close_input() {
    _input.reset();
    return 0;
}

int MciMidiDevSelComp::close_output() {
    _output.reset();
    return 0;
}

} // namespace plugkit
