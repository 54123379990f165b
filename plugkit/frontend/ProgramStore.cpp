/*
 * Keeps the host's bank and its current index consistent behind one spin lock while programs are
 * selected, copied, loaded and mirrored. Loading goes from the given program through the bank's
 * current slot to the DSP object; mirror brings single parameter values back into that slot.
 */
#include "plugkit/frontend/ProgramStore.h"

#include "plugkit/DspInterface.h"
#include "plugkit/commands/ParamValueRules.h"

#include <algorithm>

namespace plugkit {

bool ProgramStore::select(int program) {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    if (program < 0 || program >= _bank.get_nbr_programs()) {
        return false;
    }
    _current.store(program, std::memory_order_relaxed);
    return true;
}

ProgramSlot ProgramStore::get_copy(int index) {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    return _bank.use_program(index);
}

int ProgramStore::load_into_current(const ProgramSlot& program, DspInterface& dsp) {
    const std::lock_guard<basic::SpinLock> guard(_lock);
    // The index is kept in range whenever the bank changes, so this never throws.
    ProgramSlot& current = _bank.use_program(get_current());
    current.copy_content_from(program);
    // Done in the bank's slot before the DSP object reads it, so both get the corrected values.
    sanitize_program(dsp, current);
    dsp.set_program_name(current.get_name());
    dsp.set_param_values(current);
    // The program and the DSP object may differ in size: 10 values against 12 parameters give 10,
    // which stays inside both.
    return std::min(static_cast<int>(current.use_values().size()), dsp.get_nbr_param());
}

void ProgramStore::refresh(ProgramSlot& current, const DspInterface& dsp) {
    current.set_name(dsp.get_program_name());
    dsp.get_param_values(current);
}

void ProgramStore::mirror(int index, float value) {
    const std::unique_lock<basic::SpinLock> guard(_lock, std::try_to_lock);
    const int current = get_current();
    if (!guard.owns_lock() || current < 0 || current >= _bank.get_nbr_programs()) {
        return;
    }
    auto& values = _bank.use_program(current).use_values();
    // A negative index becomes a huge unsigned number here, so this one test rejects it as well as
    // an index past the end.
    if (static_cast<std::size_t>(index) < values.size()) {
        values[static_cast<std::size_t>(index)] = value;
    }
}

} // namespace plugkit
