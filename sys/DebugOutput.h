#pragma once

namespace sys {

// Writes a text to the debugger output (standard error on Linux). Not for the audio thread.
void write_debug_output(const char* text);

} // namespace sys
