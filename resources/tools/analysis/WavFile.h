#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resources::analysis {

// One top-level chunk of a RIFF file: its id, where its payload starts and its stated size.
struct Chunk {
    std::string id;
    std::size_t offset = 0; // of the payload
    std::uint32_t size = 0;
};

// A mono 16-bit PCM WAV file read strictly: every chunk inside the file, padded to even
// offsets, the RIFF size matching the file.
struct WavView {
    std::vector<Chunk> chunks;
    int rate_hz = 0;
    std::vector<double> samples; // in -1..1 (s / 32768)
    int peak = 0;                // largest |sample|, 0..32768
};

// Empty when the bytes are not such a file.
std::optional<WavView> read_wav(const std::uint8_t* bytes, std::size_t size);

} // namespace resources::analysis
