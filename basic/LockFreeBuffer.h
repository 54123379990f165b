#pragma once

#include <atomic>
#include <cstdint>

namespace basic {

// Two-slot hand-over of a whole object (a bank) from one writer thread to one reader thread,
// the audio thread, without a lock.
//
// The writer works only on slot a and announces a new object by making a differ from b. A
// reader acts only when a != b and busy is clear; it marks the slot it takes by setting
// b = a and the taken flag (mark_taken) before it reads slot b, so that the writer's next
// write moves to the other slot.
//
// The protocol cannot exclude a write that begins after a reader's test and before its
// mark: that write still targets the slot the reader is about to read. A reader must either
// know that no write runs while it takes a slot, or tolerate that case. No reader in this
// plug-in takes banks (the effect ignores the hand-over); the writer side is complete.
//
// Ordering: every store of the writer's protocol is sequentially consistent, and busy is
// cleared with release order after the slot's copy, so a reader that sees busy clear with an
// acquire load also sees the slot's complete contents. The writer copies (and may allocate):
// never call write on the audio thread. The reader's side never allocates.
template <typename T>
class LockFreeBuffer {
public:
    // Both slots start as copies of initial; a = 0 and b = 1, so a first object is pending.
    explicit LockFreeBuffer(const T& initial) : _slots{initial, initial} {}

    LockFreeBuffer(const LockFreeBuffer&) = delete;
    LockFreeBuffer& operator=(const LockFreeBuffer&) = delete;

    // Writer side: hands obj over.
    void write(const T& obj) {
        _busy.store(true, std::memory_order_seq_cst);
        std::int32_t a = _index_a.load(std::memory_order_seq_cst);
        if (a == _index_b.load(std::memory_order_seq_cst) &&
            _taken.load(std::memory_order_seq_cst)) {
            a = 1 - a;
            _index_a.store(a, std::memory_order_seq_cst);
            _taken.store(false, std::memory_order_seq_cst);
        }
        _slots[a] = obj;
        _busy.store(false, std::memory_order_release);
    }

    // Reader side (audio thread): an object not yet taken is waiting.
    bool is_pending() const {
        return _index_a.load(std::memory_order_acquire) != _index_b.load(std::memory_order_acquire);
    }
    // A write is under way; the reader must not take slot a now.
    bool is_busy() const { return _busy.load(std::memory_order_acquire); }
    // Takes slot a: b = a and the taken flag. Answers the index of the slot to read.
    std::int32_t mark_taken() {
        const std::int32_t a = _index_a.load(std::memory_order_acquire);
        _index_b.store(a, std::memory_order_seq_cst);
        _taken.store(true, std::memory_order_seq_cst);
        return a;
    }
    const T& use_slot(std::int32_t index) const { return _slots[index & 1]; }
    std::int32_t get_index_a() const { return _index_a.load(std::memory_order_acquire); }

private:
    T _slots[2];
    std::atomic<std::int32_t> _index_a{0};
    std::atomic<std::int32_t> _index_b{1};
    std::atomic<bool> _taken{false};
    std::atomic<bool> _busy{false};
};

} // namespace basic
