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

// The most a file that the plug-ins read may hold (configuration, state, preset): such files
// are a few kilobytes, and a larger one would cost every instance its time and memory.
inline constexpr std::size_t max_read_size = std::size_t{1024} * 1024;

enum class ReadResult {
    ok,
    cannot_open, // missing, not allowed, or a name that cannot name a file
    not_regular, // a folder, a FIFO, a device, a socket
    too_large,   // more than the limit
    read_error,
};

// Reads the whole file at path into bytes when it is a regular file of at most max_size bytes.
// Anything else is refused without being read: a FIFO or a device is never opened for reading
// (it could block or never end), and the file is opened without blocking. bytes is empty unless
// the result is ok. Never on the audio thread.
ReadResult read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                           std::size_t max_size = max_read_size);

// What a refusal means, in a few words that follow the file's name: "cannot be opened",
// "is not a regular file", "is larger than 1024 KiB", "cannot be read"; empty for ok.
std::string describe(ReadResult result, std::size_t max_size = max_read_size);

} // namespace sys
