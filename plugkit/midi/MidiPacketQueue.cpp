#include "plugkit/midi/MidiPacketQueue.h"

#include <stdexcept>

namespace plugkit {

namespace {

int check_capacity(int capacity) {
    if (capacity < 1) {
        throw std::runtime_error(
            "plugkit::MidiPacketQueue::MidiPacketQueue() : Capacity must be at least 1.");
    }
    return capacity;
}

} // namespace

MidiPacketQueue::MidiPacketQueue(int capacity)
    : _capacity(check_capacity(capacity)),
      _slots(std::make_unique<Slot[]>(static_cast<std::size_t>(capacity))) {
    for (int i = 0; i < _capacity; ++i) {
        _slots[static_cast<std::size_t>(i)].seq.store(static_cast<std::uint64_t>(i),
                                                      std::memory_order_relaxed);
    }
}

bool MidiPacketQueue::push(const MidiPacket* packets, int count) {
    if (packets == nullptr || count < 1 || count > _capacity) {
        return false;
    }
    const auto n = static_cast<std::uint64_t>(count);
    std::uint64_t pos = _write_pos.load(std::memory_order_relaxed);
    for (;;) {
        // The reader frees slots in order, so when the last slot of the run is free for this
        // lap, every slot before it is too, and acquiring its counter also orders the reader's
        // copies out of the earlier slots before our stores into them.
        const std::uint64_t last = pos + n - 1;
        const std::uint64_t seq = slot(last).seq.load(std::memory_order_acquire);
        const auto diff = static_cast<std::int64_t>(seq - last);
        if (diff < 0) {
            return false;
        }
        if (diff == 0) {
            if (_write_pos.compare_exchange_weak(pos, pos + n, std::memory_order_relaxed)) {
                break;
            }
        } else {
            // Another writer claimed these slots first; retry from the new position.
            pos = _write_pos.load(std::memory_order_relaxed);
        }
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        slot(pos + i).packet = packets[i];
    }
    // Published last slot first: once the reader sees the first slot of the run, it sees all
    // of it, so a sequence is never split between two drains.
    for (std::uint64_t i = n; i-- > 0;) {
        slot(pos + i).seq.store(pos + i + 1, std::memory_order_release);
    }
    return true;
}

bool MidiPacketQueue::pop(MidiPacket& packet) {
    Slot& s = slot(_read_pos);
    if (s.seq.load(std::memory_order_acquire) != _read_pos + 1) {
        return false;
    }
    packet = s.packet;
    s.seq.store(_read_pos + static_cast<std::uint64_t>(_capacity), std::memory_order_release);
    ++_read_pos;
    return true;
}

} // namespace plugkit
