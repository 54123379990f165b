/*
 * Writes the text to standard error as it stands, adding no line break; null is ignored.
 */
#include "sys/DebugOutput.h"

#include <cstdio>

namespace sys {

void write_debug_output(const char* text) {
    if (text != nullptr) {
        std::fputs(text, stderr);
    }
}

} // namespace sys
