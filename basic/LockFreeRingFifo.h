#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace basic {

// A bounded first-in first-out queue for exactly one writer thread and one reader thread.
//
// Holds at most size - 1 elements: one slot always stays free so that "full" and "empty" can
// be told apart from the two indices alone. A push into a full queue drops the new element.
// push and pop never allocate, never lock and never wait, so either side may be the audio
// thread. The element is copied into its slot before the new write index is published
// (release), and copied out before the new read index is published (release); each side
// loads the other's index with acquire.
//
// Construction allocates the slots; it is not real-time safe.
template <typename T>
class LockFreeRingFifo {
public:
    // size: number of slots, at least 2.
    explicit LockFreeRingFifo(int size)
        : _size(check_size(size)), _slots(static_cast<std::size_t>(size)) {}
    LockFreeRingFifo(const LockFreeRingFifo&) = delete;
    LockFreeRingFifo& operator=(const LockFreeRingFifo&) = delete;

    // Writer only. false when the queue is full (the element is dropped).
    bool push(const T& elt) {
        const int write = _write_pos.load(std::memory_order_relaxed);
        const int next = advance(write);
        if (next == _read_pos.load(std::memory_order_acquire)) {
            return false;
        }
        _slots[static_cast<std::size_t>(write)] = elt;
        _write_pos.store(next, std::memory_order_release);
        return true;
    }

    // Reader only. false when the queue is empty (elt is left as it was).
    bool pop(T& elt) {
        const int read = _read_pos.load(std::memory_order_relaxed);
        if (read == _write_pos.load(std::memory_order_acquire)) {
            return false;
        }
        elt = _slots[static_cast<std::size_t>(read)];
        _read_pos.store(advance(read), std::memory_order_release);
        return true;
    }

    // Reader only: true when nothing waits.
    bool empty() const {
        return _read_pos.load(std::memory_order_relaxed) ==
               _write_pos.load(std::memory_order_acquire);
    }

    int get_size() const { return _size; }
    // The most elements that can wait at a time.
    int get_capacity() const { return _size - 1; }

private:
    // Keeps the two indices on separate cache lines so that the writer and the reader do not
    // invalidate each other's line on every operation.
    static constexpr std::size_t line = 64;

    static int check_size(int size) {
        if (size < 2) {
            throw std::runtime_error(
                "basic::LockFreeRingFifo::LockFreeRingFifo() : Size must be at least 2.");
        }
        return size;
    }
    int advance(int pos) const { return (pos + 1 == _size) ? 0 : pos + 1; }

    const int _size;
    std::vector<T> _slots;
    alignas(line) std::atomic<int> _write_pos{0};
    alignas(line) std::atomic<int> _read_pos{0};
};

} // namespace basic
