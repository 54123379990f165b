/*
 * Serializes mono 16-bit samples into a WAV file held in memory. Numbers are split into bytes by
 * shifts, low byte first, so the result does not depend on the host's byte order. A RIFF size
 * stands ahead of the data it counts, so write_wav and write_list each build their content in a
 * separate buffer, measure it and then copy it behind the header. An optional chunk follows the
 * samples.
 */
#include "resources/recordings/WavWriter.h"

#include <string>

namespace resources::recordings {

namespace {

constexpr int bytes_per_sample = 2;
constexpr std::uint16_t pcm_format = 1;
constexpr std::uint16_t bits_per_sample = 16;
constexpr std::uint32_t fmt_size = 16;
constexpr std::uint32_t smpl_size = 36;
constexpr std::uint32_t unity_note = 60;
constexpr std::string_view software = "Felinade recordings generator";

class Bytes {
public:
    // The length is not checked: a tag must have exactly four characters, or the fields after it
    // shift.
    void tag(std::string_view four) { _b.insert(_b.end(), four.begin(), four.end()); }
    void u16(std::uint16_t v) {
        _b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        _b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        // 44100 is 0xAC44 and comes out as 44 AC 00 00.
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(std::string_view t) { _b.insert(_b.end(), t.begin(), t.end()); }
    void pad_to_even() {
        if (_b.size() % 2 != 0) {
            _b.push_back(0);
        }
    }
    std::vector<std::uint8_t>& get() { return _b; }

private:
    std::vector<std::uint8_t> _b;
};

// An INFO subchunk holding a zero-terminated text; padded to even unless it is the last one
// of an odd-sized list.
void info_text(Bytes& out, std::string_view id, std::string_view text, bool pad) {
    out.tag(id);
    // The size counts the terminator but not the pad byte: "ab" is stored with size 3 and, if
    // padded, takes 4 bytes.
    out.u32(static_cast<std::uint32_t>(text.size() + 1));
    out.text(text);
    out.get().push_back(0);
    if (pad) {
        out.pad_to_even();
    }
}

void write_list(Bytes& out, std::string_view title, bool odd) {
    // Make the software text's subchunk odd-sized (an even text length plus the terminator)
    // in the odd list and even-sized otherwise.
    std::string soft(software);
    // The software text has 29 characters. The odd list adds a dot, making 31 bytes with the
    // terminator; the other list keeps 30.
    if ((soft.size() % 2 == 0) != odd) {
        soft += '.';
    }
    Bytes body;
    body.tag("INFO");
    info_text(body, "INAM", title, true);
    info_text(body, "ISFT", soft, !odd);
    out.tag("LIST");
    // Taken before the final padding, so the odd list declares an odd size and the pad byte after
    // it is counted only in the RIFF size.
    out.u32(static_cast<std::uint32_t>(body.get().size()));
    out.get().insert(out.get().end(), body.get().begin(), body.get().end());
    out.pad_to_even();
}

void write_smpl(Bytes& out, int rate_hz) {
    out.tag("smpl");
    // Covers the nine 32-bit fields that follow; adding or removing one means changing smpl_size
    // too.
    out.u32(smpl_size);
    out.u32(0);                                                // manufacturer
    out.u32(0);                                                // product
    // Integer division drops the fraction, so 44100 Hz gives 22675; rate_hz must not be 0.
    out.u32(static_cast<std::uint32_t>(1000000000 / rate_hz)); // sample period, ns
    out.u32(unity_note);
    out.u32(0); // pitch fraction
    out.u32(0); // SMPTE format
    out.u32(0); // SMPTE offset
    out.u32(0); // loop count
    out.u32(0); // sampler data size
}

} // namespace

std::vector<std::uint8_t> write_wav(std::span<const std::int16_t> samples, int rate_hz,
                                    ExtraChunk extra, std::string_view title) {
    Bytes chunks;
    chunks.tag("WAVE");
    chunks.tag("fmt ");
    chunks.u32(fmt_size);
    chunks.u16(pcm_format);
    chunks.u16(1); // mono
    chunks.u32(static_cast<std::uint32_t>(rate_hz));
    chunks.u32(static_cast<std::uint32_t>(rate_hz * bytes_per_sample));
    chunks.u16(bytes_per_sample);
    chunks.u16(bits_per_sample);
    chunks.tag("data");
    // Two bytes per sample keep this size even, so the data chunk needs no padding before an extra
    // chunk.
    chunks.u32(static_cast<std::uint32_t>(samples.size() * bytes_per_sample));
    for (const std::int16_t s : samples) {
        chunks.u16(static_cast<std::uint16_t>(s));
    }
    switch (extra) {
    case ExtraChunk::info_list:
        write_list(chunks, title, false);
        break;
    case ExtraChunk::odd_info_list:
        write_list(chunks, title, true);
        break;
    case ExtraChunk::sampler:
        write_smpl(chunks, rate_hz);
        break;
    case ExtraChunk::none:
        break;
    }
    Bytes file;
    file.tag("RIFF");
    // Counts from "WAVE" onward, without the 8 bytes of the RIFF tag and this field: 36 for a file
    // with no samples and no extra chunk.
    file.u32(static_cast<std::uint32_t>(chunks.get().size()));
    file.get().insert(file.get().end(), chunks.get().begin(), chunks.get().end());
    return std::move(file.get());
}

} // namespace resources::recordings
