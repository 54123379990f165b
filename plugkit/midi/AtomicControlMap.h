#pragma once

#include "plugkit/midi/MidiControllerKey.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>

namespace plugkit {

// The control map as a table with one atomic slot per possible controller key (126 plain
// controllers, 16384 RPNs, 16384 NRPNs; about 130 kB), each holding a control target or
// none. Slots are laid out in ascending key order, so walking the table walks the keys in
// order.
//
// Every operation is a bounded loop over the table at most, never allocates, never locks and
// makes no system call, so the audio thread may look up and learn while the editor's thread
// binds, unbinds or loads: each slot changes at once, a multi-slot change (unbind) shows its
// slots one after the other. Only snapshot allocates.
class AtomicControlMap {
public:
    static constexpr std::int32_t none = -1;
    // Keys whose kind is a plain controller other than 99 and 101, then the 16384 numbers of
    // each of those two kinds.
    static constexpr int nbr_slots =
        (midi_key::max_controller + 1 - 2) + 2 * (midi_key::max_number + 1);

    AtomicControlMap() { clear(); }
    AtomicControlMap(const AtomicControlMap&) = delete;
    AtomicControlMap& operator=(const AtomicControlMap&) = delete;

    void clear();
    // The target of key, or none (also for a key that no controller event can carry).
    std::int32_t get(std::int32_t key) const;
    // Binds key to target (0 or more), replacing what the key had; nothing for a key outside
    // the table.
    void set(std::int32_t key, std::int32_t target);
    // Removes every binding of target.
    void remove_target(std::int32_t target);
    // True for a key the table can hold.
    static bool is_bindable(std::int32_t key) { return to_slot(key) >= 0; }
    // The lowest key bound to target, or none.
    std::int32_t find_first_key(std::int32_t target) const;
    // The bindings as an ordered map (allocates; not for the audio thread).
    std::map<std::int32_t, std::int32_t> snapshot() const;

private:
    // The slot of key, or -1 for a key outside the table.
    static int to_slot(std::int32_t key);
    static std::int32_t to_key(int slot);

    std::array<std::atomic<std::int32_t>, nbr_slots> _targets;
};

} // namespace plugkit
