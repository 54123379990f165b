#pragma once

#include <string>

// Text helpers shared by the writers of the configuration key tree.
namespace basic::conf_key_text {

// Spaces per indentation level.
inline constexpr int indent_width = 3;

// Appends the indentation of level (3 × level spaces; nothing for a negative level).
void append_indent(std::string& out, int level);

// Appends text as one token of the key format: unchanged, or between double quotes when it
// is empty or holds a character that the reader would otherwise split at or take as
// structure (blank, tab, line feed, comma, "=", "{", "}", "//", carriage return, backspace,
// vertical tab). Nothing inside is escaped, so a text holding a double quote or a line feed
// cannot be read back; nor can a text that is a lone "{" or "}" where the reader expects a
// value, since it takes those tokens as structure even between quotes.
void append_token(std::string& out, const std::string& text);

} // namespace basic::conf_key_text
