#pragma once

#include "plugkit/jack/JackAppOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plugkit {

class DspInterface;
class GuiInterface;
class MidiReceiverInterface;

// What an effect gives the JACK application: its DSP object, the DSP object seen as the MIDI
// receiver (or null), a maker of its editor object (called unless --no-gui) and the line that
// --version prints.
struct JackAppParts {
    std::unique_ptr<DspInterface> dsp;
    MidiReceiverInterface* midi_receiver = nullptr;
    std::function<std::unique_ptr<GuiInterface>()> make_gui;
    std::string version_line;
    // The effect's VST 2 unique id, which its preset and state files name it by.
    std::uint32_t unique_id = 0;
};

// The JACK application around an effect: parses the command line, joins the JACK server,
// restores the saved state, processes until SIGINT, SIGTERM, the window's close or the
// server's end, then saves the state. The client's name, the window's title and class and the
// preference folder come from the product's identity (ProductIdentity of the DSP object).
// --help and --version print to standard output; messages go to standard error; the result is
// the exit code (JackExitCode).
//
// Main thread only; the signal handlers only set a flag that the main loop reads.
int run_jack_application(const std::string& program, const std::vector<std::string>& args,
                         JackAppParts parts);

} // namespace plugkit
