#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace resources::recordings {

// Extra chunks after "data", as recordings from assorted editors carry them.
enum class ExtraChunk {
    none,
    info_list,     // "LIST" "INFO" with the title and the software (even size)
    sampler,       // "smpl" with the unity note and no loops
    odd_info_list, // "LIST" "INFO" of odd size, followed by its pad byte
};

// A RIFF/WAVE file: PCM, mono, 16 bits, block align 2, "fmt " then "data", then the extra.
std::vector<std::uint8_t> write_wav(std::span<const std::int16_t> samples, int rate_hz,
                                    ExtraChunk extra, std::string_view title);

} // namespace resources::recordings
