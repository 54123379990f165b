#pragma once

#include "plugkit/midi/MidiOutInterface.h"

namespace plugkit {

// Turns receiver calls into 4-byte packets. Program changes go out as bank select (controller
// 0 with bits 7..13, controller 32 with bits 14..20) and the program byte; RPN and NRPN changes
// as the four-controller sequence (selection MSB and LSB, data entry MSB and LSB), with the
// MSB / LSB selection controllers exchanged when "NRPN Compatibility" is 0. Plain controllers
// and notes go out only through channel_message. Channels are masked to 0..15 and data bytes
// to 7 bits, so no call can put a status byte in a data position.
//
// Each operation answers 1 when every packet was taken, else 0; the operations not listed
// above send nothing and answer 0.
class MidiOut4BPacketMixin : public MidiOutInterface {
public:
    void set_frame_offset(int /*frame*/) override {}
    int program_change(int channel, int program) override;
    int rpn_change(int channel, int number, int value) override;
    int nrpn_change(int channel, int number, int value) override;
    int channel_message(int channel, int type, int data1, int data2) override;
    int single_byte_message(int status) override;
    int three_byte_message(int status, int data1, int data2) override;

private:
    int send_parameter(int channel, int msb_controller, int lsb_controller, int number, int value);
};

} // namespace plugkit
