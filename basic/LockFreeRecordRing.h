#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace basic {

// A bounded first-in first-out queue of byte records of varying size (such as LV2 atoms),
// for exactly one writer thread and one reader thread.
//
// Each record lies whole and 8-byte aligned in the ring, behind an 8-byte header holding its
// size; a record that does not fit before the ring's end leaves a wrap mark there and starts
// at the ring's beginning. The reader gets a pointer into the ring (no copy) that stays valid
// until its pop. push, front and pop never allocate, lock or wait, so either side may be the
// audio thread. The writer copies the record before it publishes the new write position
// (release); the reader is done with a record before it publishes the new read position
// (release); each side loads the other's position with acquire.
//
// Construction allocates the ring; it is not real-time safe.
class LockFreeRecordRing {
public:
    static constexpr std::size_t align = 8;

    // capacity: bytes, rounded up to a multiple of 8, at least 32.
    explicit LockFreeRecordRing(std::size_t capacity)
        : _capacity(std::max(round_up(capacity), min_capacity)), _bytes(_capacity / align) {}
    LockFreeRecordRing(const LockFreeRecordRing&) = delete;
    LockFreeRecordRing& operator=(const LockFreeRecordRing&) = delete;

    // The largest record that can ever be pushed.
    std::size_t get_max_record() const { return _capacity - 2 * align - header; }

    // Writer only. Copies size bytes as one record; false, and nothing written, when it does
    // not fit now.
    bool push(const void* data, std::size_t size) {
        if (size > get_max_record()) {
            return false;
        }
        const std::size_t record = header + round_up(size);
        const std::size_t write = _write_pos.load(std::memory_order_relaxed);
        const std::size_t read = _read_pos.load(std::memory_order_acquire);
        std::size_t at = write;
        if (write >= read) {
            // Free: write .. end, then 0 .. read. One gap of `align` bytes always stays free,
            // so that equal positions mean empty.
            const std::size_t gap_at_end = read == 0 ? align : 0;
            if (_capacity - write < record + gap_at_end) {
                if (read < record + align) {
                    return false;
                }
                write_header(write, wrap_mark);
                at = 0;
            }
        } else if (read - write < record + align) {
            return false;
        }
        write_header(at, static_cast<std::uint32_t>(size));
        std::memcpy(use_bytes() + at + header, data, size);
        const std::size_t next = at + record;
        _write_pos.store(next == _capacity ? 0 : next, std::memory_order_release);
        return true;
    }

    // Reader only. The oldest record and its size, or null when none waits.
    const std::uint8_t* front(std::size_t& size) {
        std::size_t read = _read_pos.load(std::memory_order_relaxed);
        if (read == _write_pos.load(std::memory_order_acquire)) {
            return nullptr;
        }
        std::uint32_t stored = read_header(read);
        if (stored == wrap_mark) {
            read = 0;
            _read_pos.store(0, std::memory_order_release);
            stored = read_header(0);
        }
        size = stored;
        return use_bytes() + read + header;
    }

    // Reader only. Drops the record front gave.
    void pop() {
        const std::size_t read = _read_pos.load(std::memory_order_relaxed);
        if (read == _write_pos.load(std::memory_order_acquire)) {
            return;
        }
        const std::size_t next = read + header + round_up(read_header(read));
        _read_pos.store(next == _capacity ? 0 : next, std::memory_order_release);
    }

    // Reader only.
    bool empty() const {
        return _read_pos.load(std::memory_order_relaxed) ==
               _write_pos.load(std::memory_order_acquire);
    }

private:
    static constexpr std::size_t header = align;
    static constexpr std::size_t min_capacity = 4 * align;
    static constexpr std::uint32_t wrap_mark = 0xFFFFFFFFu;
    static constexpr std::size_t line = 64;

    static constexpr std::size_t round_up(std::size_t size) {
        return (size + align - 1) / align * align;
    }
    std::uint8_t* use_bytes() { return reinterpret_cast<std::uint8_t*>(_bytes.data()); }
    void write_header(std::size_t at, std::uint32_t size) {
        std::memcpy(use_bytes() + at, &size, sizeof(size));
    }
    std::uint32_t read_header(std::size_t at) {
        std::uint32_t size = 0;
        std::memcpy(&size, use_bytes() + at, sizeof(size));
        return size;
    }

    const std::size_t _capacity;
    std::vector<std::uint64_t> _bytes; // 8-byte aligned storage
    alignas(line) std::atomic<std::size_t> _write_pos{0};
    alignas(line) std::atomic<std::size_t> _read_pos{0};
};

} // namespace basic
