#pragma once

#include "plugkit/jack/JackMidiIn.h"
#include "plugkit/midi/devices/HostStreamsComp.h"
#include "plugkit/midi/devices/MidiDevSelCompInterface.h"

namespace plugkit {

// The selector component of the application's JACK MIDI input: one input, owned for the
// component's whole life, and no output. The application adds it to the selector first, so
// that it is the default input, and attaches its port to the manager.
//
// The input is "JACK MIDI In" in the menus and in the files the application saves, and also
// answers to the name of the host's MIDI stream in the plug-ins, so that a configuration file
// saved by a plug-in (every instance and the application share it) chooses it.
class JackMidiDevSelComp : public MidiDevSelCompInterface {
public:
    static constexpr const char* input_name = HostStreamsComp::jack_input_name;

    int activate_ports() override { return _input.activate(); }
    int release_ports() override;
    int scan_inputs(int first) override;
    int scan_outputs(int /*first*/) override { return 0; }
    int open_input(int index, MidiInInterface*& port) override;
    int open_output(int /*index*/, MidiOutInterface*& /*port*/) override { return 0; }
    int close_input() override { return 0; }
    int close_output() override { return 0; }

    // The process callback feeds the port's buffer to it.
    JackMidiIn& use_input() { return _input; }

private:
    JackMidiIn _input;
};

} // namespace plugkit
