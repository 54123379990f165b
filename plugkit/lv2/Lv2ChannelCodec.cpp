/*
 * Turns key lists, name lists and learned bindings into one string or integer and back, keeping no
 * state. In the lists an entry's position carries meaning, so an unreadable key becomes -1 instead
 * of being dropped, which would shift those after it.
 */
#include "plugkit/lv2/Lv2ChannelCodec.h"

#include <algorithm>
#include <charconv>

namespace plugkit::lv2_channel_codec {

std::string join_keys(const std::vector<std::int32_t>& keys) {
    std::string text;
    for (const std::int32_t key : keys) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(key);
    }
    return text;
}

std::vector<std::int32_t> split_keys(std::string_view text, std::size_t max_keys) {
    std::vector<std::int32_t> keys;
    std::size_t at = 0;
    while (at < text.size() && keys.size() < max_keys) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Repeated blanks add no entry: "5  7" reads as 5 and 7.
        if (end > at) {
            std::int32_t key = -1;
            const auto [last, error] = std::from_chars(text.data() + at, text.data() + end, key);
            // The number must fill the whole word: "12x" parses as 12 but stops before the x, so
            // it gives -1.
            keys.push_back(error == std::errc() && last == text.data() + end ? key : -1);
        }
        at = end + 1;
    }
    return keys;
}

std::string join_names(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The index decides here, not whether text is empty, because an empty first name still
        // needs its line break.
        if (i > 0) {
            text += '\n';
        }
        for (const char c : names[i]) {
            text += c == '\n' ? ' ' : c;
        }
    }
    return text;
}

std::vector<std::string> split_names(std::string_view text) {
    std::vector<std::string> names;
    if (text.empty()) {
        return names;
    }
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find('\n', at);
        // A final line break yields a last, empty name: "A\n" gives "A" and "".
        names.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) {
            return names;
        }
        at = end + 1;
    }
}

std::int64_t pack_learned(const EditorChannelState::Learned& learned) {
    const auto target = static_cast<std::uint32_t>(learned.target);
    // Going through 32 unsigned bits keeps a negative key from spreading its sign over the target:
    // target 2 with key -1 packs to 0x00000002FFFFFFFF.
    const auto key = static_cast<std::uint32_t>(learned.key);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(target) << 32) | key);
}

EditorChannelState::Learned unpack_learned(std::int64_t packed) {
    const auto bits = static_cast<std::uint64_t>(packed);
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu))};
}

} // namespace plugkit::lv2_channel_codec
