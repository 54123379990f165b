#include "plugkit/vst3/Vst3Types.h"

#include <cstring>

namespace plugkit::vst3 {

bool is_same_tuid(const char* bytes, const Tuid& id) {
    return std::memcmp(bytes, id.data(), id.size()) == 0;
}

std::array<char, 33> tuid_to_text(const char* bytes) {
    // Windows identifiers print as a GUID: the first word and the two halves of the second
    // were stored least significant byte first.
#if defined(_WIN32)
    constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    constexpr int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    constexpr const char* digits = "0123456789ABCDEF";
    std::array<char, 33> text{};
    for (std::size_t i = 0; i < 16; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[order[i]]);
        text[2 * i] = digits[byte >> 4];
        text[2 * i + 1] = digits[byte & 0xF];
    }
    return text;
}

} // namespace plugkit::vst3
