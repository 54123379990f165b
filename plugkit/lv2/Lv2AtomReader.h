#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace plugkit {

// Bounded reading of atoms that come from outside: a host's event sequence, a UI's message,
// the plug-in's notifications as a host forwards them. Every step checks that a header and
// the body it announces lie inside the container before it reads them, so a cut event, an
// object shorter than its body or a property cut in its middle is skipped (or ends the walk),
// never read past. The lv2 utility macros trust the sizes and are not used on such input.
//
// Never allocates, locks or makes a system call; every loop advances at least one header per
// step through a buffer of known size (audio thread).
namespace lv2_atom_reader {

// Calls visit(const LV2_Atom_Event&) for each whole event of sequence, whose atom.size says
// how many body bytes follow its header. The walk ends at the first event whose header or
// body runs past that end.
template <typename Visit>
void for_each_event(const LV2_Atom_Sequence& sequence, Visit&& visit) {
    const std::uint32_t size = sequence.atom.size;
    if (size < sizeof(LV2_Atom_Sequence_Body)) {
        return;
    }
    const auto* const begin = reinterpret_cast<const std::uint8_t*>(&sequence.body);
    std::size_t offset = sizeof(LV2_Atom_Sequence_Body);
    while (size - offset >= sizeof(LV2_Atom_Event)) {
        const auto& event = *reinterpret_cast<const LV2_Atom_Event*>(begin + offset);
        const std::size_t whole = sizeof(LV2_Atom_Event) + event.body.size;
        if (whole > size - offset) {
            return;
        }
        visit(event);
        offset += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(event.body.size);
        if (offset >= size) {
            return;
        }
    }
}

// The atom as an object when its type is object or blank and its body holds at least the
// object's header (id and otype); null otherwise.
inline const LV2_Atom_Object* as_object(const LV2_Atom& atom, LV2_URID object, LV2_URID blank) {
    if ((atom.type != object && atom.type != blank) || atom.size < sizeof(LV2_Atom_Object_Body)) {
        return nullptr;
    }
    return reinterpret_cast<const LV2_Atom_Object*>(&atom);
}

// The value of object's first property key, or null. The search ends at a property whose
// header or value runs past the object's body.
const LV2_Atom* find_property(const LV2_Atom_Object& object, LV2_URID key);

// The first size bytes of a plain atom of that type whose body holds them; false otherwise.
inline bool read_pod(const LV2_Atom* atom, LV2_URID type, std::size_t size, void* value) {
    if (atom == nullptr || atom->type != type || atom->size < size) {
        return false;
    }
    std::memcpy(value, atom + 1, size);
    return true;
}

// read<float>(atom, urids.atom_float, value) and so on.
template <typename T>
bool read(const LV2_Atom* atom, LV2_URID type, T& value) {
    return read_pod(atom, type, sizeof(T), &value);
}

// The text of a string or path atom of type text_type: its body up to the terminating NUL,
// which must lie inside the body. false for anything else (no NUL, wrong type, no body).
bool read_text(const LV2_Atom* atom, LV2_URID text_type, std::string_view& text);

} // namespace lv2_atom_reader

} // namespace plugkit
