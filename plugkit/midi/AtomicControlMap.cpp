/*
 * Stores which target each MIDI controller key drives, in a flat table of atomics. to_slot and
 * to_key translate between the sparse keys and the dense slots and must stay exact inverses.
 * Single lookups and bindings go through to_slot, while the reverse search and the snapshot walk
 * the slots and rebuild the keys with to_key.
 */
#include "plugkit/midi/AtomicControlMap.h"

namespace plugkit {

namespace {

using midi_key::kind_nrpn;
using midi_key::kind_rpn;

constexpr int nbr_numbers = midi_key::max_number + 1;
// First slots of the kinds, in key order: plain controllers 0..98, NRPNs, controller 100,
// RPNs, controllers 102..127.
constexpr int nrpn_first = kind_nrpn;
// With kinds 99 and 101 and 16384 numbers each, NRPNs take slots 99 to 16482, controller 100 takes
// 16483, RPNs start at 16484 and controller 102 lands on 32868.
constexpr int cc100_slot = nrpn_first + nbr_numbers;
constexpr int rpn_first = cc100_slot + 1;
constexpr int high_cc_first = rpn_first + nbr_numbers;
static_assert(high_cc_first + (midi_key::max_controller - kind_rpn) == AtomicControlMap::nbr_slots);

} // namespace

int AtomicControlMap::to_slot(std::int32_t key) {
    const int kind = midi_key::get_kind(key);
    const int number = key & 0xFFFF;
    if (kind < 0 || kind > midi_key::max_controller) {
        return -1;
    }
    if (midi_key::has_number(kind)) {
        if (number > midi_key::max_number) {
            return -1;
        }
        return (kind == kind_nrpn ? nrpn_first : rpn_first) + number;
    }
    // A plain controller has no parameter number, so a key that carries one is malformed.
    if (number != 0) {
        return -1;
    }
    if (kind < kind_nrpn) {
        return kind;
    }
    // Only controller 100 lies between the two numbered kinds; controller 102 gives offset 0 in
    // the last range.
    return kind < kind_rpn ? cc100_slot : high_cc_first + (kind - kind_rpn - 1);
}

std::int32_t AtomicControlMap::to_key(int slot) {
    // The tests go up through the ranges, each relying on the ones before it; slot must lie in 0
    // to nbr_slots - 1.
    if (slot < nrpn_first) {
        return midi_key::make(slot, 0);
    }
    if (slot < cc100_slot) {
        return midi_key::make(kind_nrpn, slot - nrpn_first);
    }
    if (slot == cc100_slot) {
        return midi_key::make(kind_nrpn + 1, 0);
    }
    if (slot < high_cc_first) {
        return midi_key::make(kind_rpn, slot - rpn_first);
    }
    return midi_key::make(kind_rpn + 1 + (slot - high_cc_first), 0);
}

void AtomicControlMap::clear() {
    for (auto& target : _targets) {
        // Relaxed order is enough here and below, as a slot's value publishes no other data.
        target.store(none, std::memory_order_relaxed);
    }
}

std::int32_t AtomicControlMap::get(std::int32_t key) const {
    const int slot = to_slot(key);
    return slot < 0 ? none
                    : _targets[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed);
}

void AtomicControlMap::set(std::int32_t key, std::int32_t target) {
    const int slot = to_slot(key);
    // A negative target is ignored, so a slot cannot be emptied through set.
    if (slot >= 0 && target >= 0) {
        _targets[static_cast<std::size_t>(slot)].store(target, std::memory_order_relaxed);
    }
}

void AtomicControlMap::remove_target(std::int32_t target) {
    for (auto& slot_target : _targets) {
        // Only a slot still holding target is emptied; a concurrent rebinding wins. The plain
        // load first keeps the read-modify-write for the few slots that match.
        std::int32_t expected = target;
        if (slot_target.load(std::memory_order_relaxed) == target) {
            slot_target.compare_exchange_strong(expected, none, std::memory_order_relaxed);
        }
    }
}

std::int32_t AtomicControlMap::find_first_key(std::int32_t target) const {
    for (int slot = 0; slot < nbr_slots; ++slot) {
        // Slots ascend with the keys, so the first match is the lowest key. Passing none would
        // match the first empty slot.
        if (_targets[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed) == target) {
            return to_key(slot);
        }
    }
    return none;
}

std::map<std::int32_t, std::int32_t> AtomicControlMap::snapshot() const {
    std::map<std::int32_t, std::int32_t> map;
    for (int slot = 0; slot < nbr_slots; ++slot) {
        const std::int32_t target =
            _targets[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed);
        if (target != none) {
            // Keys arrive in ascending order, so the end is the right hint and each insertion
            // avoids a search.
            map.emplace_hint(map.end(), to_key(slot), target);
        }
    }
    return map;
}

} // namespace plugkit
