#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// Replaces the file at path by size bytes in one step: they go to a fresh temporary file in
// the same folder, flushed to the disk, which is then renamed over path, so a reader sees the
// old file or the new one, never a part. A failure at any step removes the temporary file and
// leaves the old file whole. Empty on success, else what failed, in words (for example
// "Permission denied"). Never on the audio thread.
std::string write_file_atomically(const std::string& path, const void* data, std::size_t size);

// Reads the whole file at path into bytes; false (bytes empty) when it cannot be read.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace sys
