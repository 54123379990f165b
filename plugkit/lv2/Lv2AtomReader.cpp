/*
 * Finds a property in an object atom and the text in a string atom, checking lengths before use.
 * Results point into the caller's buffer, so they last only as long as it does. The object's own
 * size is taken as given and must already have been checked against its container.
 */
#include "plugkit/lv2/Lv2AtomReader.h"

namespace plugkit::lv2_atom_reader {

const LV2_Atom* find_property(const LV2_Atom_Object& object, LV2_URID key) {
    const std::uint32_t size = object.atom.size;
    const auto* const begin = reinterpret_cast<const std::uint8_t*>(&object.body);
    std::size_t offset = sizeof(LV2_Atom_Object_Body);
    // Padding can carry offset past the end: in a 28-byte body, a 4-byte value at offset 8 moves
    // it to 32. Testing offset first keeps the unsigned subtraction from wrapping.
    while (offset < size && size - offset >= sizeof(LV2_Atom_Property_Body)) {
        const auto& property = *reinterpret_cast<const LV2_Atom_Property_Body*>(begin + offset);
        const std::size_t whole = sizeof(LV2_Atom_Property_Body) + property.value.size;
        if (whole > size - offset) {
            return nullptr;
        }
        if (property.key == key) {
            return &property.value;
        }
        offset += sizeof(LV2_Atom_Property_Body) + lv2_atom_pad_size(property.value.size);
    }
    return nullptr;
}

bool read_text(const LV2_Atom* atom, LV2_URID text_type, std::string_view& text) {
    if (atom == nullptr || atom->type != text_type || atom->size == 0) {
        return false;
    }
    const auto* body = reinterpret_cast<const char*>(atom + 1);
    const void* end = std::memchr(body, '\0', atom->size);
    if (end == nullptr) {
        return false;
    }
    text = std::string_view(body, static_cast<std::size_t>(static_cast<const char*>(end) - body));
    return true;
}

} // namespace plugkit::lv2_atom_reader
