#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plugkit::vst3 {

class BStreamInterface;

// The state bytes a host's stream holds from its position on, at most max_bytes: nullopt when
// the stream fails or holds more (a state of this plug-in is never that large).
std::optional<std::vector<std::uint8_t>> read_all(BStreamInterface& stream, std::size_t max_bytes);

// Writes every byte; false when the stream takes fewer.
bool write_all(BStreamInterface& stream, const std::vector<std::uint8_t>& bytes);

} // namespace plugkit::vst3
