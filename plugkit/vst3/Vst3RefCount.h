#pragma once

#include "plugkit/vst3/Vst3Interfaces.h"

#include <atomic>
#include <cstdint>

namespace plugkit::vst3 {

// The reference count of an object the host holds: one reference for its creator. Any thread.
class RefCount {
public:
    std::uint32_t add() { return _count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The count left; the caller frees the object at 0.
    std::uint32_t drop() { return _count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<std::uint32_t> _count{1};
};

// query_interface's answers: the interface with one more reference for the caller, or none.
inline TResult hand_out(UnknownInterface* interface, void** obj) {
    interface->add_ref();
    *obj = interface;
    return result::ok;
}

inline TResult no_interface(void** obj) {
    if (obj != nullptr) {
        *obj = nullptr;
    }
    return result::no_interface;
}

} // namespace plugkit::vst3
