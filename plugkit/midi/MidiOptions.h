#pragma once

#include <cstdint>
#include <string>

namespace plugkit {

// The MIDI manager's two persistent options. Read once at the effect's initialisation; read,
// never written, by the decoder and the encoders afterwards.
struct MidiOptions {
    // 1: controllers 99 / 101 carry the NRPN / RPN number's MSB and 98 / 100 its LSB, as the
    // MIDI standard has them; 0: the roles are exchanged, on input and on output.
    std::int32_t nrpn_compatibility = 1;
    // 1: a MIDI learn target follows every controller moved. Stored only.
    std::int32_t autobind_mode = 1;
    // Set when the options were read.
    bool loaded = false;
    // The persistent key path the "NRPN Compatibility" option was read from.
    std::string reg_path;
};

} // namespace plugkit
