/*
 * Asks isatty whether standard error is a terminal.
 */
#include "host/render/Terminal.h"

#include <unistd.h>

namespace render {

bool is_stderr_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

} // namespace render
