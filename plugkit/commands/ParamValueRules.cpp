/*
 * Cleans normalized values one by one through limit_normalized, choosing for each the fallback
 * that replaces NaN.
 */
#include "plugkit/commands/ParamValueRules.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/programs/ProgramSlot.h"

namespace plugkit {

float sanitize_norm(DspInterface& dsp, int index, float value) {
    // The range test protects use_param, because sanitize_program passes every slot of a program,
    // including those beyond the parameter count.
    const bool is_param = index >= 0 && index < dsp.get_nbr_param();
    return NormalizedParamInterface::limit_normalized(
        value, is_param ? dsp.use_param(index)->norm_default : 0.0f);
}

void sanitize_program(DspInterface& dsp, ProgramSlot& program) {
    auto& values = program.use_values();
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = sanitize_norm(dsp, static_cast<int>(i), values[i]);
    }
}

} // namespace plugkit
