#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include <cstddef>
#include <cstdint>

namespace plugkit {

// Writes one block's output sequence into the host's buffer, whole events only: an event is
// written when its time stamp, header and padded body all fit in the room left, and not at
// all otherwise, so the host never finds a time stamp without its event. Audio thread; never
// allocates, locks or makes a system call.
class Lv2EventWriter {
public:
    // Starts an empty sequence of frame times in buffer, whose atom.size the host set to the
    // room for the sequence's body (bytes after its atom header). sequence_type: the URID of
    // atom:Sequence. false, and nothing written, when even the sequence's body header does
    // not fit (or buffer is null); every append then answers false.
    bool begin(LV2_Atom_Sequence* buffer, std::uint32_t sequence_type);
    // Appends atom as one event at frame time `frame`; false, and nothing written, when it
    // does not fit whole.
    bool append(std::int64_t frame, const LV2_Atom& atom);
    // Appends an event of type `type` whose body is size bytes of data.
    bool append(std::int64_t frame, std::uint32_t type, const void* data, std::uint32_t size);
    bool is_open() const { return _sequence != nullptr; }
    // The bytes left for events.
    std::size_t get_room() const { return _sequence != nullptr ? _capacity - _used : 0; }

private:
    LV2_Atom_Sequence* _sequence = nullptr;
    std::uint8_t* _body = nullptr; // the sequence's body: the host's buffer after the header
    std::size_t _capacity = 0;     // body bytes the host gave
    std::size_t _used = 0;         // body bytes written (always a multiple of 8)
};

} // namespace plugkit
