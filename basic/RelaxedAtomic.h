#pragma once

#include <atomic>

namespace basic {

// A value that several threads read and write whole, with no order of its own: loads and
// stores are relaxed atomics, so a reader never sees a torn value. Where a reader must see
// other values stored before this one, a release/acquire hand-over (a notification flag)
// orders them. Reads and writes look like those of a plain field. Lock-free for the
// arithmetic types it is used with; never allocates.
template <class T>
class RelaxedAtomic {
public:
    explicit RelaxedAtomic(T value = T{}) : _value(value) {}
    RelaxedAtomic(const RelaxedAtomic& other) : _value(other.load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other) {
        store(other.load());
        return *this;
    }
    RelaxedAtomic& operator=(T value) {
        store(value);
        return *this;
    }
    operator T() const { return load(); } // NOLINT: reads like the plain field

    T load() const { return _value.load(std::memory_order_relaxed); }
    void store(T value) { _value.store(value, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> _value;
};

} // namespace basic
