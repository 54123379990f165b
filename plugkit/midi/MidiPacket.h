#pragma once

#include <cstdint>

namespace plugkit {

// One short MIDI message as four bytes: status, two data bytes and a fourth byte that is
// always 0 here.
struct MidiPacket {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t data3 = 0;

    friend bool operator==(const MidiPacket&, const MidiPacket&) = default;
};

} // namespace plugkit
