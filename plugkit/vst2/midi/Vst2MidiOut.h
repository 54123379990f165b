#pragma once

#include "plugkit/midi/MidiOut4BPacketMixin.h"
#include "plugkit/midi/MidiPacketQueue.h"
#include "plugkit/vst2/Vst2MidiEvents.h"
#include "plugkit/vst2/midi/Vst2Component.h"

#include <array>
#include <atomic>
#include <memory>

namespace plugkit {

// The host's MIDI output: packets become VST 2 MIDI events that reach the host at the start
// of the next processing call (audioMasterProcessEvents), all at deltaFrames 0.
//
// Threads and ownership:
// - send_packet and send_sequence run on any thread: the audio thread for MIDI the effect
//   sends, the editor's or the host's thread for parameter echoes. They only push into a
//   lock-free queue of capacity packets shared by all writers; a full queue drops the new
//   packets (and a sequence that does not fit entirely is dropped whole).
// - The audio thread alone owns the two event buffers: begin_block drains the queue into the
//   current buffer, hands it to the host and switches to the other one, so the host may keep
//   reading the list it got until the next block.
// - activate (which allocates the buffers), start and stop run on the adapter's thread.
// While the port is not started, or has no plug-in object, packets stay queued.
class Vst2MidiOut : public MidiOut4BPacketMixin, public Vst2Component {
public:
    static constexpr int capacity = 1024;

    Vst2MidiOut();

    int activate() override;
    int start() override;
    int stop() override;
    void begin_block() override;
    void end_block() override {}
    int send_packet(const MidiPacket& packet) override;
    int send_sequence(const MidiPacket* packets, int count) override;

    bool is_active() const { return _active.load(std::memory_order_acquire); }

private:
    struct EventBuffer {
        std::array<Vst2MidiEvent, capacity> records;
        Vst2EventList<capacity> list;
    };

    void fill_current(EventBuffer& buffer);

    MidiPacketQueue _queue;
    std::array<std::unique_ptr<EventBuffer>, 2> _buffers;
    int _current = 0;
    std::atomic<bool> _active{false};
};

} // namespace plugkit
