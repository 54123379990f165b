#pragma once

#include "basic/SpinLock.h"
#include "plugkit/vst2/Vst2HostCallback.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace plugkit {

// The host edit gestures the plug-in has opened and not yet ended, and the flag per parameter
// telling whether a new gesture may open. The command path opens gestures (dispatcher or
// editor thread); the end pass runs on the worker thread or in the host's idle call.
//
// A worker that the adapter could not stop within its limit is abandoned: the adapter marks
// the list abandoned and leaves it (and the jobs above it) alive instead of destroying it.
// The end pass touches nothing but this object after a host call and returns at once when it
// finds the list abandoned, so a host that blocks inside audioMasterEndEdit never makes the
// worker use a freed plug-in.
//
// One SpinLock guards every field for a few instructions at a time; it is never held across a
// host call and never while allocating (the list's capacity is reserved by reset).
class GestureList {
public:
    // host: the callback that the end pass tells; copied, since the list may outlive the
    // adapter.
    explicit GestureList(const vst2::Vst2HostCallback& host) : _host(host) {}

    // Every parameter ready, no gesture open.
    void reset(int nbr_params);
    // True (and the parameter no longer ready) when a gesture on index may open now.
    bool begin(int index);
    // Records an opened gesture after the host heard audioMasterBeginEdit.
    void add_open(int index, std::int32_t host_index);

    // The end pass: ends, in list order, every open gesture whose parameter can_end(index)
    // accepts (asked under the lock, while the list is not abandoned), telling the host and
    // making the parameter ready again once the host heard the end.
    template <class CanEnd>
    void end_expired(CanEnd can_end);

    // Called by the adapter's destructor, under the lock: no end pass does anything from now on.
    void abandon();
    bool is_abandoned();

private:
    struct Open {
        int index;
        std::int32_t host_index;
    };

    vst2::Vst2HostCallback _host;
    basic::SpinLock _lock;
    std::vector<std::uint8_t> _ready;
    std::vector<Open> _open;
    bool _abandoned = false;
};

template <class CanEnd>
void GestureList::end_expired(CanEnd can_end) {
    for (;;) {
        Open taken{};
        {
            const std::lock_guard<basic::SpinLock> guard(_lock);
            if (_abandoned) {
                return;
            }
            auto it = _open.begin();
            while (it != _open.end() && !can_end(it->index)) {
                ++it;
            }
            if (it == _open.end()) {
                return;
            }
            taken = *it;
            _open.erase(it);
        }
        _host.end_edit(taken.host_index);
        // Ready again only after the host heard the end, so a new gesture begins after it.
        const std::lock_guard<basic::SpinLock> guard(_lock);
        if (_abandoned) {
            return;
        }
        _ready[static_cast<std::size_t>(taken.index)] = 1;
    }
}

} // namespace plugkit
