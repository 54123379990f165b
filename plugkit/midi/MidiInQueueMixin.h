#pragma once

#include "basic/LockFreeRingFifo.h"
#include "plugkit/midi/MidiInCcMixin.h"

#include <cstdint>

namespace plugkit {

// The platform-neutral half of a MIDI input device port: the device's own thread pushes each
// received message into a lock-free ring, and the audio thread drains the ring at the start of
// every block and decodes what it finds, all at frame offset 0 (the time stamp is not used).
//
// Threads: push_event on the device's input thread only (the ring's single writer);
// begin_block on the audio thread only (its single reader). A full ring drops new events
// until the audio thread drains it. Construction allocates the ring.
class MidiInQueueMixin : public MidiInCcMixin {
public:
    static constexpr int default_queue_size = 4000;

    // One received short message: status, two data bytes and the device's time stamp in ms.
    struct Event {
        std::int32_t status = 0;
        std::int32_t data1 = 0;
        std::int32_t data2 = 0;
        std::int32_t time_stamp = 0;
    };

    // queue_size: ring slots; at most queue_size - 1 events wait at a time.
    explicit MidiInQueueMixin(int queue_size);

    // Device thread. false when the ring was full and the event was dropped.
    bool push_event(const Event& event) { return _queue.push(event); }

    // Drains and decodes the waiting events, at most one ring's capacity per call.
    void begin_block() override;
    void end_block() override {}

private:
    basic::LockFreeRingFifo<Event> _queue;
};

} // namespace plugkit
