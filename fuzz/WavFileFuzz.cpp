// Loads any bytes as a recording. A block that loads must describe samples lying inside it, and
// voices playing it at slow, even and fast ratios must stay inside it too (the sanitizers report
// any read past the block).

#include "felinade/voices/SampleVoice.h"
#include "felinade/voices/WavFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::int32_t block_frames = 256;
constexpr std::int32_t max_blocks = 64;
constexpr std::array<float, 4> ratios{0.25f, 1.0f, 1.7f, 9.5f};

} // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    felinade::WavFile wav;
    if (wav.load(sys::ResourceBytes{data, size}) != 0) {
        return 0;
    }
    const std::int32_t frames = wav.get_frame_count();
    if (frames < 0 || !(wav.get_sample_rate() > 0.0f) || wav.use_samples() < data ||
        wav.use_samples() + 2 * static_cast<std::size_t>(frames) > data + size) {
        std::abort();
    }
    std::array<float, block_frames> left{};
    std::array<float, block_frames> right{};
    for (const float ratio : ratios) {
        felinade::SampleVoice voice;
        voice.start(wav, ratio, 1.0f, 0.0f);
        for (int b = 0; b < max_blocks && voice.is_active(); ++b) {
            voice.render(left.data(), right.data(), block_frames);
        }
    }
    return 0;
}
