/*
 * Builds patch messages with the LV2 atom forge in one fixed buffer. Each message starts again at
 * the front and overwrites the one before, so a caller must pass it on before asking for another.
 * The typed makers share one template, which writes the object around a value supplied by a small
 * lambda.
 */
#include "plugkit/lv2/Lv2PatchForge.h"

namespace plugkit {

Lv2PatchForge::Lv2PatchForge(const LV2_URID_Map& map, const Lv2Urids& urids) : _urids(urids) {
    // The forge's init takes a non-const map but only calls it, to look up the atom types' URIDs
    // once.
    lv2_atom_forge_init(&_forge, const_cast<LV2_URID_Map*>(&map));
}

const LV2_Atom& Lv2PatchForge::use_atom() const {
    return *reinterpret_cast<const LV2_Atom*>(_buffer.data());
}

// Every message fits the buffer (texts are checked first), so no forge call fails here.
const LV2_Atom& Lv2PatchForge::make_get() {
    lv2_atom_forge_set_buffer(&_forge, _buffer.data(), _buffer.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&_forge, &frame, 0, _urids.patch_get);
    lv2_atom_forge_pop(&_forge, &frame);
    return use_atom();
}

template <typename WriteValue>
const LV2_Atom& Lv2PatchForge::make(Kind kind, LV2_URID property, WriteValue&& write_value) {
    lv2_atom_forge_set_buffer(&_forge, _buffer.data(), _buffer.size());
    LV2_Atom_Forge_Frame frame;
    // Setting x to 5 gives {property: x, value: 5} as a Set, and {body: {x: 5}} as a Put, where
    // the property itself is the key.
    if (kind == Kind::set) {
        lv2_atom_forge_object(&_forge, &frame, 0, _urids.patch_set);
        lv2_atom_forge_key(&_forge, _urids.patch_property);
        lv2_atom_forge_urid(&_forge, property);
        lv2_atom_forge_key(&_forge, _urids.patch_value);
        write_value(_forge);
    } else {
        lv2_atom_forge_object(&_forge, &frame, 0, _urids.patch_put);
        lv2_atom_forge_key(&_forge, _urids.patch_body);
        LV2_Atom_Forge_Frame body;
        lv2_atom_forge_object(&_forge, &body, 0, 0);
        lv2_atom_forge_key(&_forge, property);
        write_value(_forge);
        // Frames close from the inside out, because the forge keeps the open ones as a stack.
        lv2_atom_forge_pop(&_forge, &body);
    }
    lv2_atom_forge_pop(&_forge, &frame);
    return use_atom();
}

const LV2_Atom& Lv2PatchForge::make_float(Kind kind, LV2_URID property, float value) {
    return make(kind, property, [value](LV2_Atom_Forge& f) { lv2_atom_forge_float(&f, value); });
}

const LV2_Atom& Lv2PatchForge::make_int(Kind kind, LV2_URID property, std::int32_t value) {
    return make(kind, property, [value](LV2_Atom_Forge& f) { lv2_atom_forge_int(&f, value); });
}

const LV2_Atom& Lv2PatchForge::make_long(Kind kind, LV2_URID property, std::int64_t value) {
    return make(kind, property, [value](LV2_Atom_Forge& f) { lv2_atom_forge_long(&f, value); });
}

const LV2_Atom& Lv2PatchForge::make_bool(Kind kind, LV2_URID property, bool value) {
    return make(kind, property, [value](LV2_Atom_Forge& f) { lv2_atom_forge_bool(&f, value); });
}

const LV2_Atom* Lv2PatchForge::make_text(Kind kind, LV2_URID property, LV2_URID text_type,
                                         std::string_view text) {
    // The limit is 4096 - 64 = 4032 bytes. A Put needs 16 + 8 + 16 + 8 + 8 = 56 bytes of headers
    // and keys, and 4032 plus the NUL pads to 4040, which fills the 4096 exactly.
    if (text.size() > max_text) {
        return nullptr;
    }
    return &make(kind, property, [&](LV2_Atom_Forge& f) {
        lv2_atom_forge_typed_string(&f, text_type, text.data(),
                                    static_cast<std::uint32_t>(text.size()));
    });
}

} // namespace plugkit
