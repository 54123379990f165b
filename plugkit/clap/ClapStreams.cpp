/*
 * Moves a plug-in's state through the host's callback streams in as many calls as it takes. Both
 * functions check the stream and its callback first, then loop, testing each returned count before
 * using it as a size or an offset.
 */
#include "plugkit/clap/ClapStreams.h"

#include <algorithm>
#include <array>

namespace plugkit {

bool write_whole_stream(const clap::OStream* stream, const std::uint8_t* data, std::size_t size) {
    if (stream == nullptr || stream->write == nullptr || (data == nullptr && size > 0)) {
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        // A host that takes 4 of 10 bytes is next offered the 6 bytes from data + 4.
        const std::int64_t written = stream->write(stream, data + done, size - done);
        // 0 would repeat without end: a stream that takes nothing has failed.
        if (written <= 0 || static_cast<std::uint64_t>(written) > size - done) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> read_whole_stream(const clap::IStream* stream,
                                                           std::size_t max_size) {
    if (stream == nullptr || stream->read == nullptr) {
        return std::nullopt;
    }
    constexpr std::size_t piece_size = 4096;
    std::array<std::uint8_t, piece_size> piece{};
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::int64_t got = stream->read(stream, piece.data(), piece.size());
        if (got == 0) {
            return bytes;
        }
        // The limit is tested before the piece is appended: with max_size 10000, two full pieces
        // give 8192 bytes and a third would make 12288, so the read fails.
        if (got < 0 || static_cast<std::uint64_t>(got) > piece.size() ||
            bytes.size() + static_cast<std::size_t>(got) > max_size) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
    }
}

} // namespace plugkit
