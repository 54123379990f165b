/*
 * Answers an effect's host queries from a few stored settings and carries parameter and program
 * changes straight to the attached DSP, on the calling thread. Without an attached DSP, a
 * parameter change returns false and a program load does nothing.
 */
#include "tests/support/offline/OfflineHostDsp.h"

#include "plugkit/DspInterface.h"
#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/programs/ProgramSlot.h"

namespace felinade {

double OfflineHostDsp::get_info_double(const std::string& key) const {
    if (key == plugkit::info_key::can_tempo) {
        return _tempo > 0.0 ? 1.0 : 0.0;
    }
    return 0.0;
}

void OfflineHostDsp::get_time_info(plugkit::HostTimeInfo& info) {
    info.no_time = false;
    if (info.want_tempo) {
        if (_tempo > 0.0) {
            info.tempo = _tempo;
        } else {
            // Clearing the flag tells the caller that info.tempo was not filled in.
            info.want_tempo = false;
        }
    }
}

bool OfflineHostDsp::is_in_connected(int /*group*/, int pin) const {
    // Pin 0 counts as connected whatever the settings; a nonzero pin follows the right-channel
    // flag.
    return pin == 0 || _right_in;
}

bool OfflineHostDsp::is_out_connected(int /*group*/, int pin) const {
    return pin == 0 || _right_out;
}

bool OfflineHostDsp::set_param(int index, float value, std::int32_t /*priority*/) {
    if (_dsp == nullptr || index < 0 || index >= _dsp->get_nbr_param()) {
        return false;
    }
    _dsp->use_param(index)->apply_normalized(value);
    return true;
}

bool OfflineHostDsp::set_param_and_notify(int index, float value, std::int32_t priority) {
    return set_param(index, value, priority);
}

void OfflineHostDsp::load_program(const plugkit::ProgramSlot& program, std::int32_t /*priority*/) {
    if (_dsp != nullptr) {
        _dsp->set_program_name(program.get_name());
        _dsp->set_param_values(program);
    }
}

} // namespace felinade
