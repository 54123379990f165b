/*
 * Forces normalized parameter values into 0..1, singly or across a whole program.
 */
#include "plugkit/ParamValueRules.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/ProgramSlot.h"

#include <algorithm>
#include <cmath>

namespace plugkit {

float sanitize_norm(DspInterface& dsp, int index, float value) {
    // NaN goes first because clamp's comparisons are false for it and would return it unchanged:
    // 1.5 becomes 1, while NaN becomes the parameter's default.
    if (std::isnan(value)) {
        const bool is_param = index >= 0 && index < dsp.get_nbr_param();
        return is_param ? dsp.use_param(index)->norm_default : 0.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

void sanitize_program(DspInterface& dsp, ProgramSlot& program) {
    auto& values = program.use_values();
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = sanitize_norm(dsp, static_cast<int>(i), values[i]);
    }
}

} // namespace plugkit
