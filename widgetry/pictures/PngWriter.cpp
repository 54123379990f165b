/*
 * Turns a pixel buffer into a PNG held in memory and, on request, saves it to disk. encode_png
 * lays out the scanlines, has zlib_stored wrap them and frames each part through put_chunk, while
 * write_png only adds the file output. Nothing is compressed, so the result is a little larger
 * than the raw scanlines. An empty vector is how encode_png reports rejected input to its callers.
 */
#include "widgetry/pictures/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>

namespace widgetry {

namespace {

constexpr std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t bit_depth = 8;
constexpr std::uint8_t colour_type_rgb = 2;
constexpr std::uint8_t colour_type_rgba = 6;
constexpr std::uint8_t filter_none = 0;
constexpr std::size_t max_stored_block = 65535; // deflate's limit for one stored block
// The largest prime below 65536, so each of the two Adler sums fits in 16 bits.
constexpr std::uint32_t adler_modulus = 65521;

// Each entry is the remainder left after shifting one byte through the reflected polynomial,
// lowest bit first, so crc32 can take a whole byte per step.
std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// The table is built on the first call and shared by later ones. Empty input gives 0, because the
// two inversions cancel.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = make_crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Reducing at every step keeps both sums below the modulus, so they cannot overflow. Empty input
// gives 1; a single zero byte gives a = 1, b = 1, that is 0x00010001.
std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % adler_modulus;
        b = (b + a) % adler_modulus;
    }
    return (b << 16) | a;
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The array reference admits only four-letter literals plus their terminator, which type + 4
// leaves out. The length counts the body alone but the CRC covers type and body, hence crc_start
// is taken after the length.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               const std::vector<std::uint8_t>& body) {
    put_be32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t crc_start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, crc32(out.data() + crc_start, out.size() - crc_start));
}

// The zlib stream of raw: a header, stored (uncompressed) deflate blocks and the checksum.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out = {0x78, 0x01}; // deflate, 32 KiB window, check bits
    std::size_t pos = 0;
    // The body runs at least once, so empty input still yields the final block a stream needs.
    // 70000 bytes become a block of 65535 and a last one of 4465.
    do {
        const std::size_t len = std::min(max_stored_block, raw.size() - pos);
        const bool last = pos + len == raw.size();
        out.push_back(last ? 1 : 0); // BFINAL, BTYPE = 00 (stored)
        out.push_back(static_cast<std::uint8_t>(len));
        out.push_back(static_cast<std::uint8_t>(len >> 8));
        // The length is repeated inverted, low byte first like the length itself: 4465 (0x1171) is
        // written 71 11 8E EE.
        out.push_back(static_cast<std::uint8_t>(~len));
        out.push_back(static_cast<std::uint8_t>(~len >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    // The checksum covers the raw bytes, not the block headers, and unlike the block lengths is
    // stored high byte first.
    put_be32(out, adler32(raw));
    return out;
}

} // namespace

std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height,
                                     const std::uint32_t* pixels, PngChannels channels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return {};
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const bool alpha = channels == PngChannels::rgba;
    std::vector<std::uint8_t> raw;
    // One filter byte plus the samples per row: 2 × 3 RGB pixels take 3 * (1 + 3 * 2) = 21 bytes.
    raw.reserve(h * (1 + (alpha ? 4 : 3) * w));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(filter_none);
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[y * w + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16)); // red
            raw.push_back(static_cast<std::uint8_t>(p >> 8));  // green
            raw.push_back(static_cast<std::uint8_t>(p));       // blue
            // PNG stores alpha after blue, although it is the top byte of the pixel.
            if (alpha) {
                raw.push_back(static_cast<std::uint8_t>(p >> 24));
            }
        }
    }
    std::vector<std::uint8_t> ihdr;
    put_be32(ihdr, static_cast<std::uint32_t>(width));
    put_be32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {bit_depth, alpha ? colour_type_rgba : colour_type_rgb, 0, 0,
                             0}); // deflate, adaptive, no interlace

    std::vector<std::uint8_t> out(std::begin(png_signature), std::end(png_signature));
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", zlib_stored(raw));
    put_chunk(out, "IEND", {});
    return out;
}

bool write_png(const std::string& path, std::int32_t width, std::int32_t height,
               const std::uint32_t* pixels, PngChannels channels) {
    // Encoding comes before opening, so rejected input leaves an existing file untouched.
    const std::vector<std::uint8_t> png = encode_png(width, height, pixels, channels);
    if (png.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

} // namespace widgetry
