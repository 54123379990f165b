#include "felinade/voices/WavFile.h"

#include <algorithm>
#include <cstring>

namespace felinade {

namespace {

constexpr char resource_type[] = "WAVE";

constexpr std::size_t chunk_header_size = 8; // four-character id, 32-bit payload size
constexpr std::size_t riff_header_size = 12; // "RIFF", size, "WAVE"
constexpr std::size_t riff_size_offset = 4;
constexpr std::size_t riff_form_offset = 8;

// Fields of the "fmt " chunk, as offsets from its chunk header.
constexpr std::size_t fmt_format_tag = 8;
constexpr std::size_t fmt_channels = 10;
constexpr std::size_t fmt_sample_rate = 12;
constexpr std::size_t fmt_block_align = 20;
constexpr std::size_t fmt_bits_per_sample = 22;
constexpr std::size_t fmt_fields_end = 24;

constexpr std::uint16_t format_pcm = 1;
constexpr std::uint16_t accepted_channels = 1;
constexpr std::uint16_t accepted_bits = 16;
constexpr std::uint16_t accepted_block_align = 2;

std::uint16_t read_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t read_u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

bool has_id(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

constexpr std::size_t not_found = static_cast<std::size_t>(-1);

// Offset of the chunk header with that id, searched from start, or not_found. Chunks follow
// each other, each payload padded to an even length. end is the RIFF end already bounded by
// the block's length, so every header read lies inside the block; offsets are 64-bit, so a
// huge chunk size only moves the search past end, where it stops.
std::size_t find_chunk(const std::uint8_t* bytes, std::size_t start, std::size_t end,
                       const char* id) {
    if (end < chunk_header_size) {
        return not_found;
    }
    const std::uint64_t last_header = end - chunk_header_size;
    std::uint64_t pos = start;
    while (pos <= last_header) {
        if (has_id(bytes + pos, id)) {
            return static_cast<std::size_t>(pos);
        }
        const std::uint64_t size = read_u32(bytes + pos + 4);
        pos = (pos + size + chunk_header_size + 1) & ~std::uint64_t{1};
    }
    return not_found;
}

} // namespace

int WavFile::load(const char* name) {
    return load(sys::get_resource(resource_type, name));
}

int WavFile::load(sys::ResourceBytes bytes) {
    const std::uint8_t* p = bytes.data;
    if (p == nullptr || bytes.size < riff_header_size || !has_id(p, "RIFF") ||
        !has_id(p + riff_form_offset, "WAVE")) {
        return -1;
    }
    const std::uint64_t riff_end = std::uint64_t{read_u32(p + riff_size_offset)} + 8;
    const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(riff_end, bytes.size));

    const std::size_t f = find_chunk(p, riff_header_size, end, "fmt ");
    const std::size_t d = find_chunk(p, riff_header_size, end, "data");
    if (f == not_found || d == not_found || end - f < fmt_fields_end) {
        return -1;
    }
    const std::uint16_t block_align = read_u16(p + f + fmt_block_align);
    if (read_u16(p + f + fmt_format_tag) != format_pcm ||
        read_u16(p + f + fmt_channels) != accepted_channels ||
        read_u16(p + f + fmt_bits_per_sample) != accepted_bits ||
        block_align != accepted_block_align) {
        return -1;
    }
    // A rate of 0 could never be played (the voice's step would be 0).
    const std::uint32_t rate = read_u32(p + f + fmt_sample_rate);
    if (rate == 0) {
        return -1;
    }
    // The payload is cut to what the block holds: a truncated recording plays what it has.
    const std::size_t payload_start = d + chunk_header_size;
    const std::uint64_t declared = read_u32(p + d + 4);
    const std::uint64_t payload = std::min<std::uint64_t>(declared, end - payload_start);

    _file = p;
    _samples = p + payload_start;
    _sample_rate = static_cast<float>(rate);
    _frame_count = static_cast<std::int32_t>(payload / block_align);
    return 0;
}

} // namespace felinade
