#pragma once

#include "plugkit/midi/MidiInCcMixin.h"

#include <atomic>
#include <cstdint>

namespace plugkit {

// The application's JACK MIDI input port: the events of one cycle's port buffer, decoded in
// time order at their frame offsets.
//
// Threads: start and stop on the application's thread; decode_port_buffer on the JACK process
// thread, never allocating or locking.
class JackMidiIn : public MidiInCcMixin {
public:
    int start() override;
    int stop() override;
    void begin_block() override {}
    void end_block() override {}

    bool is_active() const { return _active.load(std::memory_order_acquire); }

    // Decodes the short messages (one to three bytes) of a JACK MIDI port buffer of this
    // cycle; longer messages (system exclusive) are skipped. Does nothing unless the port is
    // started and attached to a manager, or for a null buffer.
    void decode_port_buffer(void* port_buffer);

private:
    std::atomic<bool> _active{false};
};

} // namespace plugkit
