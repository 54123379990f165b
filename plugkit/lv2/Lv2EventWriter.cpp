/*
 * Builds an atom sequence in place in the host's buffer. begin reads the room from atom.size and
 * then overwrites that field with the size of an empty sequence, so it needs the host's value
 * afresh each block. Each append adds one padded event and raises atom.size, which keeps the
 * sequence readable throughout.
 */
#include "plugkit/lv2/Lv2EventWriter.h"

#include <cstring>

namespace plugkit {

bool Lv2EventWriter::begin(LV2_Atom_Sequence* buffer, std::uint32_t sequence_type) {
    _sequence = nullptr;
    if (buffer == nullptr || buffer->atom.size < sizeof(LV2_Atom_Sequence_Body)) {
        return false;
    }
    _capacity = buffer->atom.size;
    _used = sizeof(LV2_Atom_Sequence_Body);
    buffer->atom.type = sequence_type;
    buffer->atom.size = sizeof(LV2_Atom_Sequence_Body);
    buffer->body.unit = 0; // frames
    buffer->body.pad = 0;
    _sequence = buffer;
    _body = reinterpret_cast<std::uint8_t*>(buffer) + sizeof(LV2_Atom);
    return true;
}

bool Lv2EventWriter::append(std::int64_t frame, std::uint32_t type, const void* data,
                            std::uint32_t size) {
    // A 3-byte MIDI message takes 16 bytes of time stamp and header plus 8 of padded body, 24 in
    // all. The subtraction below cannot wrap, since _used never passes _capacity.
    const std::size_t whole = sizeof(LV2_Atom_Event) + lv2_atom_pad_size(size);
    if (_sequence == nullptr || whole > _capacity - _used) {
        return false;
    }
    std::uint8_t* at = _body + _used;
    LV2_Atom_Event header{};
    header.time.frames = frame;
    header.body.size = size;
    header.body.type = type;
    std::memcpy(at, &header, sizeof(header));
    std::memcpy(at + sizeof(header), data, size);
    std::memset(at + sizeof(header) + size, 0, lv2_atom_pad_size(size) - size);
    _used += whole;
    _sequence->atom.size = static_cast<std::uint32_t>(_used);
    return true;
}

bool Lv2EventWriter::append(std::int64_t frame, const LV2_Atom& atom) {
    return append(frame, atom.type, &atom + 1, atom.size);
}

} // namespace plugkit
