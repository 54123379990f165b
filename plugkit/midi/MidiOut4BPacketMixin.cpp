/*
 * Encodes MIDI calls as 4-byte packets and hands them to send_packet, which the concrete port
 * supplies. Single messages go there directly; calls that need several packets build a fixed array
 * on the stack and pass it to send_sequence, whose default sends them in array order. That order
 * matters, since a receiver needs the bank or parameter number before the message that uses it.
 */
#include "plugkit/midi/MidiOut4BPacketMixin.h"

#include "plugkit/midi/MidiMessage.h"

#include <array>

namespace plugkit {

namespace {

using namespace midi_msg;

// Out-of-range values wrap instead of being clamped: 128 becomes 0 and -1 becomes 127.
std::uint8_t data_byte(int v) {
    return static_cast<std::uint8_t>(v & data_mask);
}
std::uint8_t status_byte(int type, int channel) {
    return static_cast<std::uint8_t>(make_status(type, channel));
}
MidiPacket controller(int channel, int number, int value) {
    return {status_byte(type_control_change, channel), data_byte(number), data_byte(value), 0};
}

} // namespace

int MidiOutInterface::send_sequence(const MidiPacket* packets, int count) {
    int all_taken = 1;
    for (int i = 0; i < count; ++i) {
        if (send_packet(packets[i]) == 0) {
            all_taken = 0;
        }
    }
    return all_taken;
}

int MidiOut4BPacketMixin::program_change(int channel, int program) {
    // Program 300 is 2 * 128 + 44, so the data bytes are 2 (controller 0), 0 (controller 32) and
    // 44 (program).
    const std::array<MidiPacket, 3> seq = {
        controller(channel, cc_bank_msb, program >> 7),
        controller(channel, cc_bank_lsb, program >> 14),
        MidiPacket{status_byte(type_program_change, channel), data_byte(program), 0, 0}};
    return send_sequence(seq.data(), static_cast<int>(seq.size()));
}

int MidiOut4BPacketMixin::rpn_change(int channel, int number, int value) {
    // Read once, so both selection controllers follow the same setting even if the option changes
    // during the call.
    const bool compat = is_nrpn_compatible();
    return send_parameter(channel, compat ? cc_rpn_msb : cc_rpn_lsb,
                          compat ? cc_rpn_lsb : cc_rpn_msb, number, value);
}

int MidiOut4BPacketMixin::nrpn_change(int channel, int number, int value) {
    const bool compat = is_nrpn_compatible();
    return send_parameter(channel, compat ? cc_nrpn_msb : cc_nrpn_lsb,
                          compat ? cc_nrpn_lsb : cc_nrpn_msb, number, value);
}

int MidiOut4BPacketMixin::channel_message(int channel, int type, int data1, int data2) {
    return send_packet({status_byte(type, channel), data_byte(data1), data_byte(data2), 0});
}

int MidiOut4BPacketMixin::single_byte_message(int status) {
    return send_packet({static_cast<std::uint8_t>(status), 0, 0, 0});
}

int MidiOut4BPacketMixin::three_byte_message(int status, int data1, int data2) {
    // The status is taken whole, channel bits included; only the data bytes are masked.
    return send_packet({static_cast<std::uint8_t>(status), data_byte(data1), data_byte(data2), 0});
}

int MidiOut4BPacketMixin::send_parameter(int channel, int msb_controller, int lsb_controller,
                                         int number, int value) {
    // Number 300 with value 8192 gives the data bytes 2, 44, 64 and 0; bits above 13 are lost in
    // the mask.
    const std::array<MidiPacket, 4> seq = {controller(channel, msb_controller, number >> 7),
                                           controller(channel, lsb_controller, number),
                                           controller(channel, cc_data_entry_msb, value >> 7),
                                           controller(channel, cc_data_entry_lsb, value)};
    return send_sequence(seq.data(), static_cast<int>(seq.size()));
}

} // namespace plugkit
