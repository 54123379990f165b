#pragma once

#include "plugkit/midi/MidiPacket.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace plugkit {

// A bounded queue of MIDI packets with any number of writer threads and one reader thread.
//
// Writers claim consecutive slots for a whole sequence at once, so the packets of one RPN or
// NRPN never interleave with those of another thread and reach the reader together; a
// sequence that does not fit is refused whole. Every slot carries a sequence counter (the classic
// bounded-queue design): a writer claims slots with one compare-and-swap on the write position,
// fills them and publishes each with a release store of its counter; the reader acquires the
// counter before it copies the packet and releases the slot afterwards. Nothing waits: a writer
// that finds the queue full gives up, and the reader stops at the first slot not yet published (it
// is read next time).
//
// push and pop never allocate, lock or make system calls. Construction allocates.
class MidiPacketQueue {
public:
    // capacity: the most packets that can wait at a time, at least 1.
    explicit MidiPacketQueue(int capacity);

    // Any thread. true when all count packets were queued, false (nothing queued) when they
    // do not fit in the free slots or count is not in 1 .. capacity.
    bool push(const MidiPacket* packets, int count);
    // Reader thread only. false when no published packet waits.
    bool pop(MidiPacket& packet);

    int get_capacity() const { return _capacity; }

private:
    struct Slot {
        std::atomic<std::uint64_t> seq{0};
        MidiPacket packet;
    };
    Slot& slot(std::uint64_t pos) { return _slots[pos % static_cast<std::uint64_t>(_capacity)]; }

    static constexpr std::size_t line = 64;

    const int _capacity;
    std::unique_ptr<Slot[]> _slots;
    alignas(line) std::atomic<std::uint64_t> _write_pos{0};
    // Touched by the reader only.
    alignas(line) std::uint64_t _read_pos = 0;
};

} // namespace plugkit
