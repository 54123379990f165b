#pragma once

#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/midi/MidiPacket.h"
#include "plugkit/midi/devices/MidiDevInterface.h"

namespace plugkit {

// Base of the MIDI output ports: MidiReceiverInterface calls in, packets out.
//
// Threads: send_packet and send_sequence may be called from any thread (the audio thread for
// MIDI that the effect sends, the editor's or the host's thread for parameter echoes); each
// port says how it makes that safe.
class MidiOutInterface : public MidiDevInterface, public MidiReceiverInterface {
public:
    ~MidiOutInterface() override = default;

    // 1 when the packet was taken, 0 when it was not.
    virtual int send_packet(const MidiPacket& packet) = 0;

    // Several packets that belong together (an RPN or NRPN, a bank and program change).
    // 1 when every packet was taken, 0 otherwise. By default each packet is sent on its own,
    // even after one was refused; a port that queues packets may keep the sequence together.
    virtual int send_sequence(const MidiPacket* packets, int count);
};

} // namespace plugkit
