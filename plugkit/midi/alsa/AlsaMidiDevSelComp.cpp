/*
 * Lists the ALSA sequencer ports for the device selector and opens the chosen ones, holding at
 * most one input and one output at a time. A scan registers port names with the selector and keeps
 * the addresses in the same order; opening turns the selector's index back into a position in that
 * list, so a scan has to come first.
 */
#include "plugkit/midi/alsa/AlsaMidiDevSelComp.h"

#include "plugkit/midi/devices/DevicePortCreation.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

namespace plugkit {

namespace {

std::vector<AlsaPortAddress> scan(MidiDevSelectorInterface& selector,
                                  AlsaSeqClient::Direction direction) {
    std::vector<AlsaPortAddress> addresses;
    for (const auto& info : AlsaSeqClient::list_ports(direction)) {
        if (direction == AlsaSeqClient::Direction::input) {
            selector.add_input({info.name, 0, {}});
        } else {
            selector.add_output({info.name, 0, {}});
        }
        // Kept in step with the selector's entries, because the open calls find an address by
        // position alone.
        addresses.push_back(info.address);
    }
    return addresses;
}

} // namespace

AlsaMidiDevSelComp::~AlsaMidiDevSelComp() {
    release_ports();
}

int AlsaMidiDevSelComp::release_ports() {
    _input.reset();
    _output.reset();
    return 0;
}

int AlsaMidiDevSelComp::scan_inputs(int /*first*/) {
    _in_addresses = scan(*use_selector(), AlsaSeqClient::Direction::input);
    return 0;
}

int AlsaMidiDevSelComp::scan_outputs(int /*first*/) {
    _out_addresses = scan(*use_selector(), AlsaSeqClient::Direction::output);
    return 0;
}

int AlsaMidiDevSelComp::open_input(int index, MidiInInterface*& port) {
    // The previous port is closed first, so it is gone even when the index is rejected or creation
    // fails.
    _input.reset();
    const int device = index - get_first_in();
    // With a first index of 3 and two inputs, index 4 is device 1, while 2 and 5 are rejected: the
    // answer is 0 and port stays untouched.
    if (device < 0 || device >= get_nbr_in() || device >= static_cast<int>(_in_addresses.size())) {
        return 0;
    }
    const int result =
        create_device_port(use_selector(), _input, _in_addresses[static_cast<std::size_t>(device)],
                           input_queue_size, _client_name);
    if (result == 0) {
        // Ownership stays with _input, so this pointer dangles after the next open, close or
        // release.
        port = _input.get();
    }
    return result;
}

int AlsaMidiDevSelComp::open_output(int index, MidiOutInterface*& port) {
    _output.reset();
    const int device = index - get_first_out();
    // The address list's own size is checked as well, since it is what gets indexed below.
    if (device < 0 || device >= get_nbr_out() ||
        device >= static_cast<int>(_out_addresses.size())) {
        return 0;
    }
    const int result = create_device_port(
        use_selector(), _output, _out_addresses[static_cast<std::size_t>(device)], _client_name);
    if (result == 0) {
        port = _output.get();
    }
    return result;
}

int AlsaMidiDevSelComp::close_input() {
    _input.reset();
    return 0;
}

int AlsaMidiDevSelComp::close_output() {
    _output.reset();
    return 0;
}

} // namespace plugkit
