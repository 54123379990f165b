#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace plugkit {

// The MIDI manager's two persistent options. Read at the effect's initialisation and changed
// from the editor's menu; the flags are atomic because the decoder, the encoders and MIDI
// learn read them on the audio thread.
struct MidiOptions {
    // 1: controllers 99 / 101 carry the NRPN / RPN number's MSB and 98 / 100 its LSB, as the
    // MIDI standard has them; 0: the roles are exchanged, on input and on output.
    std::atomic<std::int32_t> nrpn_compatibility{1};
    // 1: a MIDI learn target follows every controller moved until learning is switched off;
    // 0: the first controller moved ends learning.
    std::atomic<std::int32_t> autobind_mode{1};
    // Set when the options were read.
    bool loaded = false;
    // The persistent key path the "NRPN Compatibility" option was read from.
    std::string reg_path;
};

} // namespace plugkit
