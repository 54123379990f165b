/*
 * Converts text between UTF-8 and UTF-16 by way of single code points, and fills fixed char
 * fields. next_code_point feeds copy_to_utf16, and utf16_to_utf8 hands its code points to
 * append_utf8. Bad lead bytes, broken sequences and lone surrogates turn into U+FFFD, so no
 * conversion reports an error.
 */
#include "plugkit/vst3/Vst3Text.h"

#include <algorithm>
#include <cstring>

namespace plugkit::vst3 {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one UTF-8 character at text[pos], moving pos past it.
char32_t next_code_point(const std::string& text, std::size_t& pos) {
    // pos moves past the lead byte before any check, so a caller's loop advances even on an
    // invalid byte. pos must be below text.size().
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        code = lead & 0x07;
    } else {
        return replacement;
    }
    for (int i = 0; i < more; ++i) {
        // A byte that does not continue the sequence is left unread and starts the next character:
        // C3 41 gives U+FFFD and then "A".
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
            return replacement;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return replacement;
    }
    return code;
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

void copy_to_utf16(const std::string& text, Char16* out, int capacity) {
    int used = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t code = next_code_point(text, pos);
        const int units = code >= 0x10000 ? 2 : 1;
        // One unit stays free for the terminator, and a surrogate pair goes in whole or not at
        // all: with capacity 3 and one unit used, a pair no longer fits (1 + 2 > 2).
        if (used + units > capacity - 1) {
            break;
        }
        if (units == 2) {
            const char32_t rest = code - 0x10000;
            out[used++] = static_cast<Char16>(0xD800 + (rest >> 10));
            out[used++] = static_cast<Char16>(0xDC00 + (rest & 0x3FF));
        } else {
            out[used++] = static_cast<Char16>(code);
        }
    }
    out[used] = 0;
}

std::string utf16_to_utf8(const Char16* text, int max_units) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (int i = 0; i < max_units && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < max_units && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

void copy_to_field(const std::string& text, char* out, int capacity) {
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    // Zeroing the whole field first supplies both the terminator and the blank tail; the copy
    // stops at least one byte short of the end.
    std::fill(out, out + capacity, '\0');
    std::copy_n(text.data(), length, out);
}

} // namespace plugkit::vst3
