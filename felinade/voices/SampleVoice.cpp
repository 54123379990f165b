#include "felinade/voices/SampleVoice.h"

#include "felinade/voices/WavFile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace felinade {

namespace {

constexpr int fraction_bits = 32;
constexpr double fraction_scale = 4294967296.0; // 2^32
constexpr float sample_scale = 1.0f / 32768.0f;
constexpr float fraction_unit = 1.0f / 4294967296.0f; // 2^−32
// The largest ratio a 32.32 step holds.
constexpr double max_ratio = 4294967295.0;

double to_real(std::uint64_t fixed) {
    return static_cast<double>(fixed) / fraction_scale;
}

// Both neighbours of an interpolation as one little-endian 32-bit word.
std::uint32_t read_u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// v[k] = a + frac × (b − a) in units of samples, for the frames k at the positions
// pos + k × inc, with a and b the words of pairs[k] and frac the position's fraction
// × 2^−32 rounded to a float. The fractions are the low 32 bits of the positions, so they
// follow from the low words alone; each is converted in two exact 16-bit halves whose sum
// rounds once, like a direct conversion, because vector units convert only signed integers.
void interpolate(const std::uint32_t* pairs, std::uint32_t pos_low, std::uint32_t inc_low,
                 float* v) {
    std::uint32_t fraction = pos_low;
    for (std::int32_t k = 0; k < SampleVoice::chunk_frames; ++k) {
        const auto high = static_cast<std::int32_t>(fraction >> 16);
        const auto low = static_cast<std::int32_t>(fraction & 0xFFFFu);
        const float frac =
            (static_cast<float>(high) * 65536.0f + static_cast<float>(low)) * fraction_unit;
        const std::int32_t a = static_cast<std::int32_t>(pairs[k] << 16) >> 16;
        const std::int32_t b = static_cast<std::int32_t>(pairs[k]) >> 16;
        v[k] = static_cast<float>(a) + frac * static_cast<float>(b - a);
        fraction += inc_low;
    }
}

// out[k] += v[k] × gain for k < len.
void add_scaled(float* out, const float* v, float gain, std::int32_t len) {
    for (std::int32_t k = 0; k < len; ++k) {
        out[k] += v[k] * gain;
    }
}

} // namespace

std::uint64_t SampleVoice::to_increment(float ratio) {
    const double r = std::clamp(static_cast<double>(ratio), 0.0, max_ratio); // NaN stays NaN
    if (!(r > 0.0)) {
        return 1;
    }
    const double whole = std::floor(r);
    const auto fraction = static_cast<std::uint64_t>((r - whole) * fraction_scale);
    const std::uint64_t step = (static_cast<std::uint64_t>(whole) << fraction_bits) + fraction;
    return std::max<std::uint64_t>(step, 1);
}

void SampleVoice::start(const WavFile& sample, float ratio, float gain, float pan) {
    _sample = &sample;
    _ratio = ratio;
    _left_gain = (1.0f - pan) * gain * 0.5f;
    _right_gain = (1.0f + pan) * gain * 0.5f;
    _position = 0;
    _increment = to_increment(ratio);
}

// Mixes len ≤ chunk_frames frames from position pos and returns the position after them.
// Only the reads by position are done frame by frame: each fetches both interpolation
// neighbours at once. The arithmetic and the mixing then run as loops of fixed length over
// local arrays that cannot alias, which the compiler turns into vector code.
std::uint64_t SampleVoice::mix_chunk(std::uint64_t pos, float* left, float* right,
                                     std::int32_t len) const {
    std::array<std::uint32_t, chunk_frames> pairs; // sample i | sample i + 1 << 16
    const std::uint8_t* samples = _sample->use_samples();
    const std::uint64_t inc = _increment;
    const auto pos_low = static_cast<std::uint32_t>(pos);
#pragma GCC unroll 4
    for (std::int32_t k = 0; k < len; ++k) {
        pairs[k] = read_u32(samples + 2 * (pos >> fraction_bits));
        pos += inc;
    }
    std::fill(pairs.begin() + len, pairs.end(), 0); // defined values past a short chunk
    std::array<float, chunk_frames> v;
    interpolate(pairs.data(), pos_low, static_cast<std::uint32_t>(inc), v.data());
    // Samples are scaled by 2^−15 through the gains: exact, since the scale is a power of two.
    const float left_gain = _left_gain * sample_scale;
    const float right_gain = _right_gain * sample_scale;
    // Full chunks, the common case, mix with a length known to the compiler.
    if (len == chunk_frames) {
        add_scaled(left, v.data(), left_gain, chunk_frames);
        add_scaled(right, v.data(), right_gain, chunk_frames);
    } else {
        add_scaled(left, v.data(), left_gain, len);
        add_scaled(right, v.data(), right_gain, len);
    }
    return pos;
}

void SampleVoice::render(float* left, float* right, std::int32_t n) {
    if (_sample == nullptr) {
        return;
    }
    // Output frames that still find both interpolation neighbours inside the recording:
    // frame i and i + 1 for every position up to the last frame.
    const double frames = _sample->get_frame_count();
    const double available = std::floor((frames - to_real(_position) - 1.0) / to_real(_increment));
    const std::int32_t m =
        available < n ? static_cast<std::int32_t>(std::max(available, 0.0)) : std::max(n, 0);

    std::uint64_t pos = _position;
    for (std::int32_t done = 0; done < m; done += chunk_frames) {
        const std::int32_t len = std::min(chunk_frames, m - done);
        pos = mix_chunk(pos, left + done, right + done, len);
    }
    _position = pos;
    if (available <= n) {
        _sample = nullptr;
    }
}

} // namespace felinade
