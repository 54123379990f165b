#pragma once

#include <string>

namespace plugkit {

class DspInterface;

// The application's preference folder: the product's preference folder (see
// plugkit/settings/PreferenceFolder.h) for the effect's identity; empty without one.
std::string get_preference_folder(const DspInterface& dsp);

} // namespace plugkit
