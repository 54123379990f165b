#pragma once

#include <cstdint>

namespace felinade {

class WavFile;

// One playing recording: reads its 16-bit samples in place, resamples them by linear
// interpolation at a fixed rate ratio and adds them, panned, into a stereo pair of buffers.
// The read position is 32.32 fixed point (high 32 bits the frame, low 32 bits the fraction),
// so long recordings at any ratio accumulate no drift. Never allocates; audio thread.
class SampleVoice {
public:
    // Plays sample from its start; ratio = source frames per output frame (> 0), gain a linear
    // factor, pan in [−1, 1] from left to right (left gain (1 − pan) × gain / 2, right gain
    // (1 + pan) × gain / 2). sample must outlive the playback.
    void start(const WavFile& sample, float ratio, float gain, float pan);
    // Adds up to n frames into left and right. The voice turns idle once the recording is
    // used up; it never reads past the recording's last frame.
    void render(float* left, float* right, std::int32_t n);
    void stop() { _sample = nullptr; }
    bool is_active() const { return _sample != nullptr; }

    // The 32.32 fixed-point step of a rate ratio, the fraction truncated; at least the
    // smallest step, so a voice always moves.
    static std::uint64_t to_increment(float ratio);

    // Frames mixed per step of the render loop.
    static constexpr std::int32_t chunk_frames = 32;

private:
    std::uint64_t mix_chunk(std::uint64_t pos, float* left, float* right, std::int32_t len) const;

    const WavFile* _sample = nullptr;
    float _ratio = 1.0f;
    float _left_gain = 0.5f;
    float _right_gain = 0.5f;
    std::uint64_t _position = 0;
    std::uint64_t _increment = 0;
};

} // namespace felinade
