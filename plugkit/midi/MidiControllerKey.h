#pragma once

#include <cstdint>

namespace plugkit {

// Controller event keys: the kind in the upper 16 bits, the number in the lower 16 bits.
// A plain controller has kind = controller number and number 0; an RPN has kind 101 and an
// NRPN kind 99, with the 14-bit parameter number. Event values are 14 bits (0..16383).
namespace midi_key {

inline constexpr int kind_rpn = 101;
inline constexpr int kind_nrpn = 99;
inline constexpr int kind_shift = 16;
inline constexpr int max_controller = 127;
inline constexpr int max_number = 16383;
inline constexpr int max_value = 16383;

inline constexpr bool has_number(int kind) {
    return kind == kind_rpn || kind == kind_nrpn;
}

// kind: 0..127; number: used only for RPN and NRPN, 14 bits kept.
inline constexpr std::int32_t make(int kind, int number) {
    return (kind << kind_shift) + (has_number(kind) ? (number & max_number) : 0);
}
inline constexpr int get_kind(std::int32_t key) {
    return key >> kind_shift;
}
inline constexpr int get_number(std::int32_t key) {
    return key & max_number;
}

} // namespace midi_key

} // namespace plugkit
