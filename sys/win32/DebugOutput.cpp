/*
 * Hands the text to the debugger as it stands, adding no line break; null is ignored.
 */
#include "sys/DebugOutput.h"

#include <windows.h>

namespace sys {

void write_debug_output(const char* text) {
    if (text != nullptr) {
        OutputDebugStringA(text);
    }
}

} // namespace sys
