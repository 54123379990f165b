#pragma once

#include <string>

namespace plugkit {

// Replaces the file at path by text in one step: the text goes to a fresh temporary file in
// the same folder, which is then renamed over path. A failure at any step removes the
// temporary file and leaves the old file whole. Empty on success, else what failed, in words
// (for example "Permission denied").
std::string write_file_atomically(const std::string& path, const std::string& text);

} // namespace plugkit
