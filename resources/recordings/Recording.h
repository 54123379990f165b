#pragma once

#include "resources/recordings/Catalogue.h"

#include <cstdint>
#include <vector>

namespace resources::recordings {

// The samples of one recording at its rate: synthesized from its design, DC removed, faded
// at both ends and brought to its peak level. The same entry always gives the same samples.
std::vector<std::int16_t> render_recording(const Entry& entry);

// The recording as the bytes of its WAV file, extra chunks included.
std::vector<std::uint8_t> make_wav_file(const Entry& entry);

} // namespace resources::recordings
