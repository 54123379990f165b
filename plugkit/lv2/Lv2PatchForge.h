#pragma once

#include "plugkit/lv2/Lv2Urids.h"

#include <lv2/atom/forge.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace plugkit {

// Builds one patch message, an object atom, in a buffer of its own: a patch:Get; a patch:Set
// of one property to one value ("set it", or "it is now" for a property hosts may write);
// a patch:Put whose body holds one property and its value ("it is now", for what only the
// plug-in changes). The atom stays valid until the next message is built. Never allocates,
// locks or makes a system call (the audio thread uses one).
class Lv2PatchForge {
public:
    enum class Kind { set, put };

    static constexpr std::size_t capacity = 4096;
    // The longest text a message may carry, in bytes without the final NUL; the rest of the
    // buffer holds the object's header, the property and the value's header.
    static constexpr std::size_t max_text = capacity - 64;

    // map and urids: not owned, kept for the forge's life.
    Lv2PatchForge(const LV2_URID_Map& map, const Lv2Urids& urids);
    Lv2PatchForge(const Lv2PatchForge&) = delete;
    Lv2PatchForge& operator=(const Lv2PatchForge&) = delete;

    const LV2_Atom& make_get();
    const LV2_Atom& make_float(Kind kind, LV2_URID property, float value);
    const LV2_Atom& make_int(Kind kind, LV2_URID property, std::int32_t value);
    const LV2_Atom& make_long(Kind kind, LV2_URID property, std::int64_t value);
    const LV2_Atom& make_bool(Kind kind, LV2_URID property, bool value);
    // A string (text_type atom_string) or path (atom_path); null when text is longer than
    // max_text.
    const LV2_Atom* make_text(Kind kind, LV2_URID property, LV2_URID text_type,
                              std::string_view text);

private:
    template <typename WriteValue>
    const LV2_Atom& make(Kind kind, LV2_URID property, WriteValue&& write_value);
    const LV2_Atom& use_atom() const;

    const Lv2Urids& _urids;
    LV2_Atom_Forge _forge{};
    alignas(8) std::array<std::uint8_t, capacity> _buffer{};
};

} // namespace plugkit
