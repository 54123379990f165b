/*
 * Parses a WAV file held in memory, accepting one narrow format and returning nothing for the
 * rest. The chunk list is walked and checked against the size first, so the later reads of the
 * format and sample data stay within the buffer.
 */
#include "resources/tools/analysis/WavFile.h"

#include <algorithm>
#include <cstdlib>

namespace resources::analysis {

namespace {

std::uint32_t u32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::optional<WavView> read_wav(const std::uint8_t* b, std::size_t size) {
    // The stated size leaves out the first 8 bytes. Adding them as 8ULL widens the sum, so a size
    // near the 32-bit limit cannot wrap round.
    if (b == nullptr || size < 12 || std::string(b, b + 4) != "RIFF" ||
        std::string(b + 8, b + 12) != "WAVE" || u32(b + 4) + 8ULL != size) {
        return std::nullopt;
    }
    WavView wav;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const Chunk c{std::string(b + pos, b + pos + 4), pos + 8, u32(b + pos + 4)};
        if (c.offset + c.size > size) {
            return std::nullopt;
        }
        wav.chunks.push_back(c);
        // An odd payload is followed by a pad byte: a size of 5 advances by 6.
        pos = c.offset + c.size + (c.size % 2);
    }
    if (pos != size) {
        return std::nullopt;
    }
    const Chunk* fmt = nullptr;
    const Chunk* data = nullptr;
    for (const Chunk& c : wav.chunks) {
        // When an id occurs twice, the last chunk wins.
        fmt = c.id == "fmt " ? &c : fmt;
        data = c.id == "data" ? &c : data;
    }
    // Requires PCM (1), one channel, 2 bytes per frame and 16 bits per sample.
    if (fmt == nullptr || data == nullptr || fmt->size < 16 || u16(b + fmt->offset) != 1 ||
        u16(b + fmt->offset + 2) != 1 || u16(b + fmt->offset + 12) != 2 ||
        u16(b + fmt->offset + 14) != 16 || data->size % 2 != 0) {
        return std::nullopt;
    }
    wav.rate_hz = static_cast<int>(u32(b + fmt->offset + 4));
    wav.samples.reserve(data->size / 2);
    for (std::size_t i = 0; i < data->size; i += 2) {
        const auto s = static_cast<std::int16_t>(u16(b + data->offset + i));
        // Widened to int first, because 32768, the magnitude of the lowest sample, does not fit in
        // 16 bits.
        wav.peak = std::max(wav.peak, std::abs(static_cast<int>(s)));
        wav.samples.push_back(s / 32768.0);
    }
    return wav;
}

} // namespace resources::analysis
