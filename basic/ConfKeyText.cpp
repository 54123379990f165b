#include "basic/ConfKeyText.h"

#include <string_view>

namespace basic::conf_key_text {

namespace {

// Characters that end or shape a token when the reader meets them outside quotes. Blank,
// tab, line feed and comma are quoted for readability; the others are quoted because an
// unquoted text holding them would read back as a different tree (or not at all).
constexpr std::string_view quoted_chars{" \t\n,={}\r\b\v"};

bool needs_quotes(const std::string& text) {
    return text.empty() || text.find_first_of(quoted_chars) != std::string::npos ||
           text.find("//") != std::string::npos;
}

} // namespace

void append_indent(std::string& out, int level) {
    if (level > 0) {
        out.append(static_cast<std::size_t>(level) * indent_width, ' ');
    }
}

void append_token(std::string& out, const std::string& text) {
    if (needs_quotes(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += text;
    }
}

} // namespace basic::conf_key_text
