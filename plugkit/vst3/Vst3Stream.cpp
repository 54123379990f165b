#include "plugkit/vst3/Vst3Stream.h"

#include "plugkit/vst3/Vst3Interfaces.h"

#include <limits>

namespace plugkit::vst3 {

std::optional<std::vector<std::uint8_t>> read_all(BStreamInterface& stream, std::size_t max_bytes) {
    constexpr std::int32_t piece = 4096;
    std::vector<std::uint8_t> bytes;
    // Each round either reads something or ends, and the total is bounded: the loop ends.
    while (bytes.size() <= max_bytes) {
        const std::size_t at = bytes.size();
        bytes.resize(at + piece);
        std::int32_t got = 0;
        const TResult answer = stream.read(bytes.data() + at, piece, &got);
        if (got < 0 || got > piece) {
            return std::nullopt;
        }
        bytes.resize(at + static_cast<std::size_t>(got));
        // Streams end either with a short read or, in some hosts, with a failed one.
        if (answer != result::ok && bytes.empty()) {
            return std::nullopt;
        }
        if (answer != result::ok || got < piece) {
            return bytes.size() <= max_bytes ? std::optional(std::move(bytes)) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool write_all(BStreamInterface& stream, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    const auto size = static_cast<std::int32_t>(bytes.size());
    std::int32_t written = 0;
    std::vector<std::uint8_t> copy = bytes; // the stream's write takes a non-const buffer
    return stream.write(copy.data(), size, &written) == result::ok && written == size;
}

} // namespace plugkit::vst3
