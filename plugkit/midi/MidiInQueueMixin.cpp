#include "plugkit/midi/MidiInQueueMixin.h"

namespace plugkit {

MidiInQueueMixin::MidiInQueueMixin(int queue_size) : _queue(queue_size) {}

// At most one ring's worth per block, so a device that keeps sending while the ring drains
// cannot hold the audio thread in the loop.
void MidiInQueueMixin::begin_block() {
    on_drain(0);
    Event event;
    for (int n = _queue.get_capacity(); n > 0 && _queue.pop(event); --n) {
        decode_message(0, event.status, event.data1, event.data2, 0.0f);
    }
}

} // namespace plugkit
