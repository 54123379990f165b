/*
 * Checks how a mono 16-bit PCM recording is found inside a RIFF/WAVE block and read where it lies.
 * The builder functions chain chunks into blocks, two tables pair those blocks with an expected
 * load result and frame count, and the tests load each row into a fresh reader. Since the reader
 * points into the block it was given, a block has to outlive the reader that uses it. The last two
 * tests cover a refused load after a good one and lookup by name.
 */
#include "felinade/voices/WavFile.h"

#include "tests/felinade/voices/WavBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using felinade::WavFile;
using felinade_test::WavBlock;

// Filler for chunk payloads given in raw bytes, so that a chunk can have an odd size, which a list
// of 16-bit samples cannot produce.
std::vector<std::uint8_t> bytes_of(std::size_t n) {
    return std::vector<std::uint8_t>(n, 0x11);
}

TEST(WavFile, ReadsRateFramesAndSamplesInPlace) {
    WavBlock block = WavBlock::recording(16168, {0, 1000, -32768, 32767});
    const sys::ResourceBytes bytes = block.view();
    WavFile wav;
    // Before a load the count is -1, which keeps that state apart from a loaded recording with an
    // empty data chunk, whose count is 0.
    EXPECT_EQ(wav.get_frame_count(), -1);
    EXPECT_FALSE(wav.is_loaded());
    ASSERT_EQ(wav.load(bytes), 0);
    EXPECT_TRUE(wav.is_loaded());
    EXPECT_EQ(wav.get_sample_rate(), 16168.0f);
    ASSERT_EQ(wav.get_frame_count(), 4);
    // 44 is the 12-byte RIFF header, the fmt chunk (8 + 16) and the 8-byte data header.
    EXPECT_EQ(wav.use_samples(), bytes.data + 44) << "the samples are read in place";
    EXPECT_EQ(wav.read_sample(1), 1000);
    EXPECT_EQ(wav.read_sample(2), -32768);
    EXPECT_EQ(wav.read_sample(3), 32767);
}

struct LayoutCase {
    const char* what;
    WavBlock block;
    int result;
    std::int32_t frames; // when loaded
};

// The 3-byte LIST payload is followed by a pad byte, because RIFF chunks start at even offsets. A
// search that skipped 3 bytes instead of 4 would read the next chunk id one byte off.
WavBlock odd_chunk_then_data() {
    WavBlock b;
    b.riff_header().fmt().chunk("LIST", {1, 2, 3}).data({5, 6}).finish();
    return b;
}

WavBlock data_before_fmt() {
    WavBlock b;
    b.riff_header().data({1, 2, 3}).fmt().finish();
    return b;
}

WavBlock data_of(std::size_t payload) {
    WavBlock b;
    b.riff_header().fmt().chunk("data", bytes_of(payload)).finish();
    return b;
}

WavBlock trailing_chunks() {
    WavBlock b;
    b.riff_header().fmt().data({1, 2}).chunk("smpl", bytes_of(36)).chunk("LIST", bytes_of(7));
    b.finish();
    return b;
}

WavBlock with_format(WavBlock::Format f) {
    WavBlock b;
    b.riff_header().fmt(f).data({1, 2}).finish();
    return b;
}

// The rate comes last here so that it can have a default, but third in the returned value, where
// the fmt chunk has it.
WavBlock::Format format(std::uint16_t tag, std::uint16_t channels, std::uint16_t align,
                        std::uint16_t bits, std::uint32_t rate = 22050) {
    return {tag, channels, rate, align, bits};
}

std::vector<LayoutCase> layout_cases() {
    std::vector<LayoutCase> cases;
    cases.push_back({"odd-sized chunk and its pad byte before data", odd_chunk_then_data(), 0, 2});
    cases.push_back({"data before fmt", data_before_fmt(), 0, 3});
    // 1001 / 2 gives 500 whole frames; the odd last byte is not a sample.
    cases.push_back({"1001 data bytes", data_of(1001), 0, 500});
    cases.push_back({"empty data", data_of(0), 0, 0});
    cases.push_back({"LIST and smpl after data", trailing_chunks(), 0, 2});
    cases.push_back({"stereo", with_format(format(1, 2, 4, 16)), -1, 0});
    // A block align of 2 is what mono 16-bit has, so this row is refused only if the channel count
    // itself is checked. The 8-bit row with align 2 does the same for the bit depth.
    cases.push_back({"stereo with mono block align", with_format(format(1, 2, 2, 16)), -1, 0});
    cases.push_back({"8-bit", with_format(format(1, 1, 1, 8)), -1, 0});
    cases.push_back({"8-bit with 16-bit block align", with_format(format(1, 1, 2, 8)), -1, 0});
    cases.push_back({"float samples", with_format(format(3, 1, 2, 16)), -1, 0});
    cases.push_back({"rate 0", with_format(format(1, 1, 2, 16, 0)), -1, 0});
    WavBlock no_data;
    no_data.riff_header().fmt().finish();
    cases.push_back({"no data chunk", std::move(no_data), -1, 0});
    WavBlock no_fmt;
    no_fmt.riff_header().data({1}).finish();
    cases.push_back({"no fmt chunk", std::move(no_fmt), -1, 0});
    WavBlock not_wave = WavBlock::recording(8000, {1});
    // Keeps the RIFF id and size, then puts another form type before valid fmt and data chunks, so
    // that the form type is the one reason to refuse.
    not_wave.truncate(8).add_id("AVI ").fmt().data({1}).finish();
    cases.push_back({"RIFF but not WAVE", std::move(not_wave), -1, 0});
    WavBlock not_riff;
    not_riff.add_id("RIFX").add_u32(4).add_id("WAVE");
    cases.push_back({"not RIFF", std::move(not_riff), -1, 0});
    return cases;
}

TEST(WavFile, AcceptsMono16BitPcmInAnyChunkLayoutAndRefusesOtherFormats) {
    for (LayoutCase& c : layout_cases()) {
        WavFile wav;
        EXPECT_EQ(wav.load(c.block.view()), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(wav.get_frame_count(), c.frames) << c.what;
        } else {
            EXPECT_FALSE(wav.is_loaded()) << c.what;
        }
    }
}

// Broken blocks sized exactly to their bytes: the address sanitizer reports any read past the
// end, and the search must end (sizes near 2^32 once wrapped the 32-bit chunk arithmetic).
struct BoundsCase {
    const char* what;
    WavBlock block;
    int result;
    std::int32_t frames;
};

std::vector<BoundsCase> bounds_cases() {
    std::vector<BoundsCase> cases;
    // The RIFF header takes 12 bytes: 4 holds just the id, and 11 is one byte short.
    for (std::size_t size : {0, 3, 4, 11}) {
        WavBlock b = WavBlock::recording(8000, {1, 2});
        cases.push_back({"shorter than the RIFF header", std::move(b.truncate(size)), -1, 0});
    }
    // 54 - 44 leaves 10 data bytes, or 5 frames. Cutting at 55 leaves 11 bytes and still 5 frames.
    WavBlock cut_in_data = WavBlock::recording(8000, std::vector<std::int16_t>(100, 7));
    cases.push_back(
        {"cut inside data: plays what is there", std::move(cut_in_data.truncate(54)), 0, 5});
    WavBlock cut_odd = WavBlock::recording(8000, std::vector<std::int16_t>(100, 7));
    cases.push_back({"cut inside a sample", std::move(cut_odd.truncate(55)), 0, 5});
    // The fmt payload starts at byte 20, so a cut at 30 leaves 10 of its 16 bytes.
    WavBlock cut_in_fmt = WavBlock::recording(8000, {1});
    cases.push_back({"cut inside fmt", std::move(cut_in_fmt.truncate(30)), -1, 0});
    WavBlock data_lies;
    data_lies.riff_header().fmt().chunk("data", 0xFFFFFFFFu, bytes_of(6)).finish();
    cases.push_back({"data size past the end", std::move(data_lies), 0, 3});
    WavBlock riff_lies = WavBlock::recording(8000, {1, 2, 3});
    cases.push_back({"RIFF size past the end", std::move(riff_lies.finish(0xFFFFFFFFu)), 0, 3});
    // The RIFF size counts from byte 8. A size of 30 ends at byte 38, inside the data header that
    // starts at 36, so no data chunk is found. The size of 40 below ends at 48, leaving 4 data
    // bytes, or 2 frames.
    WavBlock riff_short = WavBlock::recording(8000, {1, 2, 3});
    cases.push_back({"RIFF size ends before data", std::move(riff_short.finish(30)), -1, 0});
    WavBlock riff_in_data = WavBlock::recording(8000, {1, 2, 3, 4});
    cases.push_back({"RIFF size ends inside data", std::move(riff_in_data.finish(40)), 0, 2});
    // In 32 bits, 0xFFFFFFF8 plus the 8-byte header is 0, so a search would stay on the same chunk
    // for ever; 0xFFFFFFF7 gets there through its pad byte. 0x7FFFFFFF with its pad is negative as
    // a signed number.
    for (std::uint32_t size : {0xFFFFFFF7u, 0xFFFFFFF8u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        WavBlock b;
        b.riff_header().chunk("JUNK", size, bytes_of(4)).fmt().data({1}).finish();
        cases.push_back({"chunk size near 2^32 before fmt", std::move(b), -1, 0});
    }
    WavBlock fmt_at_end;
    fmt_at_end.riff_header().data({1}).chunk("fmt ", 16, {}).finish();
    cases.push_back({"fmt header at the very end", std::move(fmt_at_end), -1, 0});
    // Unlike a fmt chunk without its payload, a data chunk whose payload is absent still loads,
    // with 0 frames.
    WavBlock data_header_at_end;
    data_header_at_end.riff_header().fmt().chunk("data", 2, {}).finish();
    cases.push_back({"data header at the very end", std::move(data_header_at_end), 0, 0});
    // Six of the eight header bytes are there: the id and half of the size.
    WavBlock short_header;
    short_header.riff_header().fmt().add_id("data").add_u16(2).finish();
    cases.push_back({"data header cut short", std::move(short_header), -1, 0});
    return cases;
}

TEST(WavFile, NeverReadsPastTheBlockWhateverTheSizesSay) {
    for (BoundsCase& c : bounds_cases()) {
        const sys::ResourceBytes bytes = c.block.view();
        WavFile wav;
        EXPECT_EQ(wav.load(bytes), c.result) << c.what;
        if (c.result != 0) {
            continue;
        }
        ASSERT_EQ(wav.get_frame_count(), c.frames) << c.what;
        const std::uint8_t* end = bytes.data + bytes.size;
        // The product is formed in ptrdiff_t, so a large wrong frame count cannot overflow 32 bits
        // and slip under the end.
        EXPECT_LE(wav.use_samples() + std::ptrdiff_t{2} * wav.get_frame_count(), end) << c.what;
        for (std::int32_t i = 0; i < wav.get_frame_count(); ++i) {
            static_cast<void>(wav.read_sample(i));
        }
    }
}

TEST(WavFile, FailedLoadKeepsThePreviousRecording) {
    WavBlock good = WavBlock::recording(11025, {1, 2, 3});
    WavBlock stereo = with_format(format(1, 2, 4, 16));
    WavFile wav;
    ASSERT_EQ(wav.load(good.view()), 0);
    const std::uint8_t* samples = wav.use_samples();
    EXPECT_EQ(wav.load(stereo.view()), -1);
    // The second refusal uses an empty block, so both a wrong format and absent bytes must leave
    // the earlier state alone.
    EXPECT_EQ(wav.load(sys::ResourceBytes{}), -1);
    EXPECT_EQ(wav.use_samples(), samples);
    EXPECT_EQ(wav.get_frame_count(), 3);
    EXPECT_EQ(wav.get_sample_rate(), 11025.0f);
}

TEST(WavFile, FindsTheModulesRecordingsByNameWithoutRegardToCase) {
    WavFile lower;
    WavFile table;
    WavFile upper;
    ASSERT_EQ(lower.load("siamese"), 0);
    ASSERT_EQ(table.load("Siamese"), 0);
    ASSERT_EQ(upper.load("SIAMESE"), 0);
    // Equal pointers show that the spellings reach the same bytes, not merely equal recordings.
    EXPECT_EQ(lower.use_samples(), table.use_samples());
    EXPECT_EQ(upper.use_samples(), table.use_samples());
    EXPECT_GT(table.get_frame_count(), 0);
    WavFile missing;
    EXPECT_EQ(missing.load("no_such_cat"), -1);
    EXPECT_FALSE(missing.is_loaded());
}

} // namespace
