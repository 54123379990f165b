/*
 * Syncs the descriptor beneath the stream, so bytes still in the stream's own buffer are not
 * covered.
 */
#include "sys/FileSync.h"

#include <unistd.h>

namespace sys {

bool sync_to_disk(std::FILE* file) {
    return fsync(fileno(file)) == 0;
}

} // namespace sys
