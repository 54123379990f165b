#pragma once

#include "plugkit/midi/MidiInChn.h"

namespace plugkit {

// The MIDI decoder shared by every input port: channel messages go to the channel states and
// the receiver, controllers (plain, RPN and NRPN data entry) become controller events, a key
// (see MidiControllerKey.h) and a 14-bit value, handed to controller_event.
//
// Audio thread; never allocates, locks or fails. Any byte values are accepted: data bytes are
// masked to 7 bits and system messages (status 0xF0..0xFF) are dropped; a status byte
// below 0x80 is only reported as a channel_message of its type.
class MidiInCcMixin : public MidiInChn {
public:
    // Decodes one message received frame_offset samples into the block; detune in semitones
    // is added to the pitch of a note-on.
    void decode_message(int frame_offset, int status, int data1, int data2, float detune);
    // value: 7 bits.
    void handle_control_change(int channel, int controller, int value);

    // A decoded controller event. Ports hand it to the MIDI manager: the result of
    // MidiMgr::apply_controller_event, or -1 when the port is not attached.
    virtual int controller_event(int key, int value);
};

} // namespace plugkit
