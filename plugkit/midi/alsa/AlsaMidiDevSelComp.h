#pragma once

#include "plugkit/midi/alsa/AlsaMidiIn.h"
#include "plugkit/midi/alsa/AlsaMidiOut.h"
#include "plugkit/midi/alsa/AlsaSeqClient.h"
#include "plugkit/midi/devices/MidiDevSelCompInterface.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plugkit {

// The selector component of the ALSA sequencer's MIDI devices: the ports of the other
// sequencer clients, named by their port names, in sequencer order. Owns at most one input
// and one output port object, created when chosen (with fresh channel states every time) and
// destroyed when another port of its direction is chosen or the ports are released. With no
// sequencer the lists get no entries and every call succeeds.
//
// The Linux adapter adds it to the selector after the host's component. Adapter's thread only.
class AlsaMidiDevSelComp : public MidiDevSelCompInterface {
public:
    static constexpr int input_queue_size = 4000;

    // client_name: the name the plug-in's ports carry in the sequencer (the product's).
    explicit AlsaMidiDevSelComp(std::string client_name) : _client_name(std::move(client_name)) {}

    ~AlsaMidiDevSelComp() override;

    int activate_ports() override { return 0; }
    int release_ports() override;
    int scan_inputs(int first) override;
    int scan_outputs(int first) override;
    int open_input(int index, MidiInInterface*& port) override;
    int open_output(int index, MidiOutInterface*& port) override;
    int close_input() override;
    int close_output() override;

private:
    std::string _client_name;
    std::vector<AlsaPortAddress> _in_addresses;
    std::vector<AlsaPortAddress> _out_addresses;
    std::unique_ptr<AlsaMidiIn> _input;
    std::unique_ptr<AlsaMidiOut> _output;
};

} // namespace plugkit
