#pragma once

#include "plugkit/midi/devices/MidiDevSelCompInterface.h"

namespace plugkit {

// The selector component of a host's MIDI streams, whatever the plug-in format: one input
// port and one output port, both owned by the derived class for the component's whole life.
// Their names are what configuration files choose the host's streams by ("port_in",
// "port_out"), the same in every plug-in format.
//
// The JACK application's MIDI input has a name of its own; since the plug-ins and the
// application share their configuration file, each input also answers to the other's name.
class HostStreamsComp : public MidiDevSelCompInterface {
public:
    static constexpr const char* input_name = "VST MIDI In interface";
    static constexpr const char* output_name = "VST MIDI Out interface";
    static constexpr const char* jack_input_name = "JACK MIDI In";

    // Activates the input, then the output (the first non-zero result).
    int activate_ports() override;
    int release_ports() override;
    int scan_inputs(int first) override;
    int scan_outputs(int first) override;
    int open_input(int index, MidiInInterface*& port) override;
    int open_output(int index, MidiOutInterface*& port) override;
    int close_input() override { return 0; }
    int close_output() override { return 0; }

protected:
    // The derived class's ports; not used before construction ends.
    HostStreamsComp(MidiInInterface& input, MidiOutInterface& output) : _in(input), _out(output) {}

private:
    MidiInInterface& _in;
    MidiOutInterface& _out;
};

} // namespace plugkit
