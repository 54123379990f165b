/*
 * Encodes tiny pictures and takes the returned bytes apart by hand, so the expected headers, rows
 * and checksums are checked without a PNG decoder. be32 reads the big-endian fields, and
 * inflate_stored collects the raw rows out of the IDAT chunk, which works because the blocks are
 * expected to be uncompressed. Pixels go in as 0xAARRGGBB words; each row comes out as a zero
 * filter byte followed by its channels.
 */
#include "widgetry/pictures/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using widgetry::encode_png;

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) |
           (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

// The stored-block payload of the single IDAT chunk, checked block by block.
std::vector<std::uint8_t> inflate_stored(const std::vector<std::uint8_t>& png) {
    // A chunk is 12 bytes of length, type and CRC around its data, and IHDR has 13 data bytes, so
    // IDAT must start at 8 + 12 + 13 = 33.
    const std::size_t idat = 8 + 12 + 13; // signature, IHDR chunk
    EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const std::size_t end = idat + 8 + be32(png, idat);
    std::size_t pos = idat + 8 + 2; // zlib header
    std::vector<std::uint8_t> out;
    bool last = false;
    while (!last && pos + 5 <= end) {
        // A block header is 5 bytes: a flag byte whose lowest bit marks the last block, then the
        // length and its bitwise complement, both little-endian.
        last = (png[pos] & 1) != 0;
        EXPECT_EQ(png[pos] & 6, 0) << "not a stored block";
        const unsigned len = png[pos + 1] | (png[pos + 2] << 8);
        const unsigned nlen = png[pos + 3] | (png[pos + 4] << 8);
        EXPECT_EQ(len ^ 0xFFFFu, nlen);
        out.insert(out.end(), png.begin() + pos + 5, png.begin() + pos + 5 + len);
        pos += 5 + len;
    }
    EXPECT_TRUE(last);
    EXPECT_EQ(pos + 4, end); // Adler-32 closes the stream
    return out;
}

} // namespace

TEST(PngWriter, WritesRgbRowsInStoredBlocks) {
    const std::vector<std::uint32_t> pixels = {0xFF112233u, 0x00445566u};
    const std::vector<std::uint8_t> png = encode_png(2, 1, pixels.data());
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(be32(png, 8), 13u);
    EXPECT_EQ(be32(png, 16), 2u); // width
    EXPECT_EQ(be32(png, 20), 1u); // height
    EXPECT_EQ(png[24], 8);        // bits per channel
    EXPECT_EQ(png[25], 2);        // RGB
    // One row of two pixels is 1 + 2 × 3 = 7 bytes; the top byte of 0xFF112233 is dropped.
    EXPECT_EQ(inflate_stored(png),
              (std::vector<std::uint8_t>{0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    // IEND with its well-known CRC closes the file.
    EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 12, png.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
    // CRC of the IHDR chunk of a 2 × 1 RGB picture.
    EXPECT_EQ(be32(png, 29), 0x7B40E8DDu) << std::hex << be32(png, 29);
}

TEST(PngWriter, WritesTheFourthByteAsAlphaWhenAsked) {
    const std::vector<std::uint32_t> pixels = {0x80112233u, 0x00445566u};
    const std::vector<std::uint8_t> png =
        encode_png(2, 1, pixels.data(), widgetry::PngChannels::rgba);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 6); // RGBA
    EXPECT_EQ(inflate_stored(png),
              (std::vector<std::uint8_t>{0, 0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0x00}));
}

TEST(PngWriter, SplitsLargePicturesIntoSeveralBlocks) {
    // The raw data is 100 × 901 = 90100 bytes, more than the 65535 a stored block's 16-bit length
    // can express, so at least two blocks are needed.
    const std::vector<std::uint32_t> pixels(300 * 100, 0x00ABCDEFu);
    const std::vector<std::uint8_t> raw = inflate_stored(encode_png(300, 100, pixels.data()));
    ASSERT_EQ(raw.size(), 100u * (1 + 300 * 3));
    EXPECT_EQ(raw[1], 0xAB);
    EXPECT_EQ(raw[raw.size() - 1], 0xEF);
}

TEST(PngWriter, RefusesEmptyPictures) {
    const std::uint32_t pixel = 0;
    EXPECT_TRUE(encode_png(0, 5, &pixel).empty());
    EXPECT_TRUE(encode_png(5, -1, &pixel).empty());
    EXPECT_FALSE(widgetry::write_png("/nonexistent-folder/x.png", 1, 1, &pixel));
}
