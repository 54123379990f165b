#pragma once

#include "plugkit/midi/devices/MidiDevSelCompInterface.h"
#include "plugkit/midi/mci/MciMidiIn.h"
#include "plugkit/midi/mci/MciMidiOut.h"

#include <memory>

namespace plugkit {

// The selector component of the WinMM MIDI devices: the input and output devices named by the
// product names of their capabilities, in WinMM order. Owns at most one input and one output
// port object, created when chosen (with fresh channel states every time) and destroyed when
// another port of its direction is chosen or the ports are released. With no devices the lists
// get no entries and every call succeeds.
//
// The Windows adapter adds it to the selector after the host's component. Adapter's thread only.
class MciMidiDevSelComp final : public MidiDevSelCompInterface {
public:
    static constexpr int input_queue_size = 4000;

    ~MciMidiDevSelComp() override;

    int activate_ports() override { return 0; }
    int release_ports() override;
    // 0; -1 when a capabilities query fails (the entries added so far stay, unclaimed).
    int scan_inputs(int first) override;
    int scan_outputs(int first) override;
    int open_input(int index, MidiInInterface*& port) override;
    int open_output(int index, MidiOutInterface*& port) override;
    int close_input() override;
    int close_output() override;

private:
    std::unique_ptr<MciMidiIn> _input;
    std::unique_ptr<MciMidiOut> _output;
};

} // namespace plugkit
