#pragma once

// Texts between this plug-in (UTF-8) and the VST 3 interface (zero-terminated UTF-16).

#include "plugkit/vst3/Vst3Types.h"

#include <string>

namespace plugkit::vst3 {

// Writes text into out (capacity units, at least 1), cut to capacity - 1 units at a whole
// character, and zero-terminated. Invalid UTF-8 bytes become U+FFFD.
void copy_to_utf16(const std::string& text, Char16* out, int capacity);

// The UTF-16 text up to its terminator or max_units units, as UTF-8; an unpaired surrogate
// becomes U+FFFD. null gives an empty text.
std::string utf16_to_utf8(const Char16* text, int max_units);

// Copies text into a char field of capacity bytes (at least 1), cut and zero-terminated; the
// rest of the field is zeroed.
void copy_to_field(const std::string& text, char* out, int capacity);

} // namespace plugkit::vst3
