/*
 * Carries MIDI packets from the sending threads to the host. Senders only push into the queue;
 * begin_block drains it into the current buffer, hands that list over and switches buffers.
 * activate has to run before packets can leave, since begin_block returns early without a buffer.
 */
#include "plugkit/vst2/midi/Vst2MidiOut.h"

#include "plugkit/vst2/midi/Vst2EventHostInterface.h"

#include <algorithm>
#include <iterator>

namespace plugkit {

Vst2MidiOut::Vst2MidiOut() : _queue(capacity) {}

int Vst2MidiOut::activate() {
    for (auto& buffer : _buffers) {
        // A repeated activate keeps the buffers it already has and only resets them.
        if (buffer == nullptr) {
            buffer = std::make_unique<EventBuffer>();
        }
        buffer->records.fill(Vst2MidiEvent{});
        buffer->list.num_events = 0;
        buffer->list.reserved = 0;
        std::fill(std::begin(buffer->list.events), std::end(buffer->list.events), nullptr);
    }
    _current = 0;
    return 0;
}

int Vst2MidiOut::start() {
    _active.store(true, std::memory_order_release);
    return 0;
}

int Vst2MidiOut::stop() {
    _active.store(false, std::memory_order_release);
    return 0;
}

int Vst2MidiOut::send_packet(const MidiPacket& packet) {
    return send_sequence(&packet, 1);
}

int Vst2MidiOut::send_sequence(const MidiPacket* packets, int count) {
    // 1 means the whole sequence was queued, 0 that it was dropped.
    return _queue.push(packets, count) ? 1 : 0;
}

void Vst2MidiOut::begin_block() {
    Vst2EventHostInterface* host = use_plugin();
    EventBuffer* buffer = _buffers[static_cast<std::size_t>(_current)].get();
    if (!is_active() || host == nullptr || buffer == nullptr) {
        return;
    }
    fill_current(*buffer);
    if (buffer->list.num_events == 0) {
        return;
    }
    // The list has the Vst2Events layout with a longer pointer array; only the host reads it.
    host->send_events_to_host(reinterpret_cast<Vst2Events*>(&buffer->list));
    // Switching only after a hand-over keeps the list just sent intact through empty blocks: after
    // buffer 0 is sent, blocks without packets touch buffer 1 alone.
    _current = 1 - _current;
    _buffers[static_cast<std::size_t>(_current)]->list.num_events = 0;
}

// The queue never holds more than capacity packets, so everything waiting fits.
void Vst2MidiOut::fill_current(EventBuffer& buffer) {
    int count = 0;
    MidiPacket packet;
    // The count is tested before the pop, so no packet is taken from the queue without a record to
    // hold it.
    while (count < capacity && _queue.pop(packet)) {
        Vst2MidiEvent& record = buffer.records[static_cast<std::size_t>(count)];
        // Clears what an earlier block left here, including the frame offset and detune.
        record = Vst2MidiEvent{};
        record.type = vst2_midi_type;
        record.byte_size = static_cast<std::int32_t>(sizeof(Vst2MidiEvent));
        record.midi_data[0] = packet.status;
        record.midi_data[1] = packet.data1;
        record.midi_data[2] = packet.data2;
        record.midi_data[3] = packet.data3;
        // The list points into the same buffer's records, so both stay valid together while the
        // host reads them.
        buffer.list.events[count] = reinterpret_cast<Vst2Event*>(&record);
        ++count;
    }
    buffer.list.num_events = count;
}

} // namespace plugkit
