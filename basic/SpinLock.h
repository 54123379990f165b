#pragma once

#include <atomic>
#include <thread>

namespace basic {

// A lock for critical sections of a few instructions shared with the audio thread.
// try_lock never waits and is what the audio thread uses; lock spins, yielding the
// processor between tries, and is for the other threads only. Satisfies Lockable.
class SpinLock {
public:
    bool try_lock() { return !_flag.test_and_set(std::memory_order_acquire); }
    void lock() {
        while (!try_lock()) {
            std::this_thread::yield();
        }
    }
    void unlock() { _flag.clear(std::memory_order_release); }

private:
    std::atomic_flag _flag = ATOMIC_FLAG_INIT;
};

} // namespace basic
