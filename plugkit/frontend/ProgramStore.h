#pragma once

#include "basic/SpinLock.h"
#include "plugkit/programs/BankManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace plugkit {

class DspInterface;

// The programs a front end keeps for the host (a VST 2 bank, the one program of an LV2
// plug-in or the JACK application) and the index of the current one, behind one spin lock.
//
// Threads: mirror runs on the audio thread and only try-locks (a change made while another
// thread holds the lock is not mirrored; that thread then loads or snapshots the program
// itself, and the value lives on in the parameter object). Everything else is for the other
// threads; with_bank holds the lock across the caller's few instructions, never across a
// host call and never while the audio thread must wait for it.
class ProgramStore {
public:
    // bank: copied; program 0 is current.
    explicit ProgramStore(const BankManager& bank) : _bank(bank) {}

    int get_current() const { return _current.load(std::memory_order_relaxed); }
    // Runs use(bank, current index) under the lock; its result.
    template <typename Use>
    auto with_bank(Use&& use) {
        const std::lock_guard<basic::SpinLock> guard(_lock);
        return use(_bank, _current);
    }
    // Makes program the current one: false (nothing changed) outside the bank.
    bool select(int program);
    // A copy of program index, taken under the lock; throws std::out_of_range outside the bank.
    ProgramSlot get_copy(int index);
    // Copies program into the current one, brings its values into range and gives the DSP
    // object its name and values. The number of values the announcement walks.
    int load_into_current(const ProgramSlot& program, DspInterface& dsp);
    // The current program's name and values from the DSP object (under the lock held by the
    // caller of with_bank, or by itself).
    static void refresh(ProgramSlot& current, const DspInterface& dsp);
    // Audio thread: the value of parameter index into the current program, when the lock is
    // free now.
    void mirror(int index, float value);

private:
    basic::SpinLock _lock;
    BankManager _bank;
    std::atomic<int> _current{0};
};

} // namespace plugkit
