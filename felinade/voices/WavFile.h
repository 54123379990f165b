#pragma once

#include "sys/Resource.h"

#include <cstddef>
#include <cstdint>

namespace felinade {

// A mono 16-bit PCM recording parsed in place from a RIFF/WAVE block of bytes. The bytes
// belong to their store (the module's resources) and must outlive the WavFile; nothing is
// copied or converted, and destroying a WavFile releases nothing.
//
// Every read stays inside the block: the RIFF size, each chunk size and the data payload
// are bounded by the block's length, so a truncated or lying file can be refused or cut
// short but never makes the reader (or a voice playing it) step past the end.
class WavFile {
public:
    virtual ~WavFile() = default;

    // Loads the "WAVE" resource of that name (matched without regard to case).
    // 0 on success, −1 on any failure; on failure the previous contents stay.
    int load(const char* name);
    // Loads from a block of bytes that outlives this object. 0 or −1 as above.
    int load(sys::ResourceBytes bytes);

    bool is_loaded() const { return _file != nullptr; }
    // Hz, greater than 0 once loaded.
    float get_sample_rate() const { return _sample_rate; }
    // Frames of the recording; −1 until loaded.
    std::int32_t get_frame_count() const { return _frame_count; }
    // get_frame_count() signed 16-bit little-endian samples, a sample s standing for s / 32768.
    // The bytes may be unaligned, so read them through read_sample.
    const std::uint8_t* use_samples() const { return _samples; }
    // Sample i of the recording, i in [0, get_frame_count() − 1].
    std::int16_t read_sample(std::int32_t i) const {
        const std::uint8_t* p = _samples + 2 * static_cast<std::ptrdiff_t>(i);
        return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    }

private:
    const std::uint8_t* _file = nullptr;
    const std::uint8_t* _samples = nullptr;
    float _sample_rate = 0.0f;
    std::int32_t _frame_count = -1;
};

} // namespace felinade
