#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plugkit {

class DspInterface;

// The application's preference folder: the product's preference path (ProductIdentity) below
// the user's configuration folder (sys::get_config_home); empty without one.
std::string get_preference_folder(const DspInterface& dsp);

// Writes bytes to path through a temporary file in the same folder, renamed into place once
// complete and flushed, so that a reader sees the old file or the new one, never a part.
// False (path untouched) when it cannot be written.
bool write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace plugkit
