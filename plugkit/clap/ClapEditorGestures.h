#pragma once

#include "basic/LockFreeRingFifo.h"
#include "plugkit/clap/ClapAbi.h"

#include <cstdint>
#include <vector>

namespace plugkit {

// The editor's changes on their way to the host, with the VST 2 editor's gesture rules: the
// first change of a parameter the plug-in reports opens a gesture (GESTURE_BEGIN, then the
// value), further reports send only the value, and the end pass closes every open gesture
// whose parameter a priority-1 change could take now (half a second after the editor's last
// change, or as soon as the editor lets go).
//
// The events wait in a single-writer, single-reader queue: written on the main thread (report
// and end pass), read by whoever speaks to the host's output events (process, or flush), which
// never allocates or locks. The gesture state itself is the main thread's alone.
class ClapEditorGestures {
public:
    // A full queue drops the newest event: room for many drags between two host calls.
    static constexpr int queue_size = 1024;

    explicit ClapEditorGestures(int nbr_params);

    // Main thread: a change of parameter id to the plain value the host should see.
    void report(clap::Id id, double value);
    // Main thread: ends, in the order they opened, the gestures that can_end(id) accepts.
    template <class CanEnd>
    void end_expired(CanEnd can_end);
    // Main thread: ends every open gesture (the editor goes away).
    void end_all() {
        end_expired([](clap::Id) { return true; });
    }
    bool has_open() const { return !_open.empty(); }

    // Reader: pushes every waiting event to out (time 0 of the block) until the host refuses;
    // told(id) after each value pushed.
    template <class Told>
    void drain(const clap::OutputEvents& out, Told&& told) {
        Item item;
        while (_queue.pop(item)) {
            if (!push(out, item)) {
                return; // the host's list is full: what was taken is lost, the rest waits
            }
            if (item.type == clap::event_type::param_value) {
                told(item.id);
            }
        }
    }

private:
    struct Item {
        std::uint16_t type = 0;
        clap::Id id = 0;
        double value = 0.0;
    };

    void end(clap::Id id);
    static bool push(const clap::OutputEvents& out, const Item& item);

    basic::LockFreeRingFifo<Item> _queue{queue_size};
    std::vector<std::uint8_t> _ready; // per id: 1 while no gesture is open
    std::vector<clap::Id> _open;
};

template <class CanEnd>
void ClapEditorGestures::end_expired(CanEnd can_end) {
    for (auto it = _open.begin(); it != _open.end();) {
        if (!can_end(*it)) {
            ++it;
            continue;
        }
        const clap::Id id = *it;
        it = _open.erase(it);
        end(id);
    }
}

} // namespace plugkit
