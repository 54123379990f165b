/*
 * Commits the descriptor beneath the stream, so bytes still in the stream's own buffer are not
 * covered.
 */
#include "sys/FileSync.h"

#include <io.h>

namespace sys {

bool sync_to_disk(std::FILE* file) {
    return _commit(_fileno(file)) == 0;
}

} // namespace sys
