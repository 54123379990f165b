#pragma once

#include <string>

namespace plugkit {

class DspInterface;

// The name of parameter index as the effect gives it (the face's menus and the channel's
// status texts), or "control <index>" without a DSP object or beyond the parameters.
std::string get_param_name(DspInterface* dsp, int index);

} // namespace plugkit
