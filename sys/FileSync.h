#pragma once

#include <cstdio>

namespace sys {

// Asks the system to put what file holds (already flushed from the stream) on the disk.
// False when it reports an error.
bool sync_to_disk(std::FILE* file);

} // namespace sys
