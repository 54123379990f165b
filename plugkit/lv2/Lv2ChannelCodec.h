#pragma once

#include "plugkit/frontend/EditorChannelInterface.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plugkit {

// The text and number forms in which the editor channel's snapshot travels between the LV2
// plug-in and its UI (see Lv2ChannelProperties.h). Both sides use these, so they cannot
// disagree.
namespace lv2_channel_codec {

// "458752 458753 -1": the keys in decimal, separated by blanks.
std::string join_keys(const std::vector<std::int32_t>& keys);
// The keys of such a text; a word that is not a decimal number in the 32-bit range reads as
// -1 (no key). At most max_keys words are read.
std::vector<std::int32_t> split_keys(std::string_view text, std::size_t max_keys);

// The names one per line; a line break inside a name becomes a blank.
std::string join_names(const std::vector<std::string>& names);
std::vector<std::string> split_names(std::string_view text);

// target << 32 | key, both as 32-bit patterns.
std::int64_t pack_learned(const EditorChannelState::Learned& learned);
EditorChannelState::Learned unpack_learned(std::int64_t packed);

} // namespace lv2_channel_codec

} // namespace plugkit
