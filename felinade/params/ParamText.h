#pragma once

#include <cstdio>

namespace felinade {

// Formats a display text the way every parameter does: in a local buffer of 16 characters
// whose last character is forced to zero, then copied into the caller's buffer by the bounded
// copy of the framework.
void format_param_text(char* text, int max_len, const char* format, double value);

// Reads one number from a display text ("%lf"). Answers false for text that holds none, and
// for NaN or infinity, which no parameter accepts.
bool read_param_number(const char* text, double& value);

} // namespace felinade
