#pragma once

namespace plugkit {

// Short MIDI messages: message types (the status byte's upper nibble) and the controller
// numbers the MIDI system gives a meaning to.
namespace midi_msg {

enum Type : int {
    type_note_off = 8,
    type_note_on = 9,
    type_poly_pressure = 10,
    type_control_change = 11,
    type_program_change = 12,
    type_channel_pressure = 13,
    type_pitch_bend = 14,
    type_system = 15
};

inline constexpr int data_mask = 127;

// The status byte of a channel message; the channel is masked to 0..15.
inline constexpr int make_status(int type, int channel) {
    return ((type & 15) << 4) | (channel & 15);
}

inline constexpr int cc_bank_msb = 0;
inline constexpr int cc_data_entry_msb = 6;
// Controllers 0..31 pair with controller + 32 for a 14-bit value's LSB.
inline constexpr int cc_lsb_offset = 32;
inline constexpr int cc_bank_lsb = 32;
inline constexpr int cc_data_entry_lsb = 38;
inline constexpr int cc_sustain = 64;
inline constexpr int cc_sostenuto = 66;
inline constexpr int cc_nrpn_lsb = 98;
inline constexpr int cc_nrpn_msb = 99;
inline constexpr int cc_rpn_lsb = 100;
inline constexpr int cc_rpn_msb = 101;

} // namespace midi_msg

} // namespace plugkit
