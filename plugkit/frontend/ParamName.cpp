/*
 * Asks a parameter object for its name through a fixed buffer, with a numbered fallback when there
 * is no such parameter.
 */
#include "plugkit/frontend/ParamName.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"

#include <array>

namespace plugkit {

namespace {

constexpr int param_name_len = 128;

} // namespace

std::string get_param_name(DspInterface* dsp, int index) {
    // The null test comes first because the range test calls dsp. With 10 parameters, index 10
    // gives "control 10".
    if (dsp == nullptr || index < 0 || index >= dsp->get_nbr_param()) {
        return "control " + std::to_string(index);
    }
    std::array<char, param_name_len> name{};
    dsp->use_param(index)->get_name(name.data(), param_name_len);
    return name.data();
}

} // namespace plugkit
