/*
 * Plays a recording at a chosen speed and mixes it into a stereo pair. After start, each render
 * call adds linearly interpolated frames to what the buffers hold and carries a 32.32 fixed-point
 * position over to the next call. Once the recording runs out, render adds nothing until the next
 * start.
 */
#include "felinade/SampleVoice.h"

#include "felinade/WavFile.h"

#include <algorithm>
#include <cmath>

namespace felinade {

namespace {

constexpr int fraction_bits = 32;
constexpr double fraction_scale = 4294967296.0; // 2^32
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr float sample_scale = 1.0f / 32768.0f;
// The largest ratio a 32.32 step holds.
constexpr double max_ratio = 4294967295.0;

double to_real(std::uint64_t fixed) {
    return static_cast<double>(fixed) / fraction_scale;
}

} // namespace

std::uint64_t SampleVoice::to_increment(float ratio) {
    const double r = std::clamp(static_cast<double>(ratio), 0.0, max_ratio); // NaN stays NaN
    // Written negated so that NaN lands here with zero and negative ratios; the step of 1 keeps
    // render from dividing by zero.
    if (!(r > 0.0)) {
        return 1;
    }
    // A ratio of 1.5 gives 1 in the upper 32 bits and 0.5 × 2^32 in the lower, 0x180000000.
    const double whole = std::floor(r);
    const auto fraction = static_cast<std::uint64_t>((r - whole) * fraction_scale);
    const std::uint64_t step = (static_cast<std::uint64_t>(whole) << fraction_bits) + fraction;
    return std::max<std::uint64_t>(step, 1);
}

void SampleVoice::start(const WavFile& sample, float ratio, float gain, float pan) {
    // Only the address is kept, so the recording must outlive its playback.
    _sample = &sample;
    _ratio = ratio;
    // Linear pan: 0 gives each side half the gain, −1 puts all of it on the left.
    _left_gain = (1.0f - pan) * gain * 0.5f;
    _right_gain = (1.0f + pan) * gain * 0.5f;
    _position = 0;
    _increment = to_increment(ratio);
}

void SampleVoice::render(float* left, float* right, std::int32_t n) {
    if (_sample == nullptr) {
        return;
    }
    // Output frames that still find both interpolation neighbours inside the recording:
    // frame i and i + 1 for every position up to the last frame.
    const double frames = _sample->get_frame_count();
    // With 10 frames, position 0 and ratio 1 this is 9: the last output frame reads samples 8 and
    // 9.
    const double available = std::floor((frames - to_real(_position) - 1.0) / to_real(_increment));
    const std::int32_t m =
        available < n ? static_cast<std::int32_t>(std::max(available, 0.0)) : std::max(n, 0);

    std::uint64_t pos = _position;
    const std::uint64_t inc = _increment;
    const WavFile& s = *_sample;
    for (std::int32_t k = 0; k < m; ++k) {
        const auto i = static_cast<std::int32_t>(pos >> fraction_bits);
        const float a = s.read_sample(i) * sample_scale;
        const float b = s.read_sample(i + 1) * sample_scale;
        const float frac =
            static_cast<float>(static_cast<double>(pos & fraction_mask) / fraction_scale);
        const float v = a + frac * (b - a);
        left[k] += v * _left_gain;
        right[k] += v * _right_gain;
        pos += inc;
    }
    _position = pos;
    // Equality ends the voice too, since no further frame would have both neighbours.
    if (available <= n) {
        _sample = nullptr;
    }
}

} // namespace felinade
