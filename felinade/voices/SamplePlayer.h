#pragma once

#include "felinade/voices/SampleVoice.h"
#include "felinade/voices/WavFile.h"

#include <array>
#include <cstdint>
#include <memory>

namespace felinade {

// The loaded recordings of a bank and a fixed pool of voices that play them into a stereo
// pair of buffers. Loading (set_bank_size, load) is set-up work and allocates; start,
// process, stop_all and set_sample_rate never allocate and run on the audio thread.
class SamplePlayer {
public:
    static constexpr int nbr_voices = 64;
    static constexpr float default_sample_rate = 44100.0f;

    // Replaces the recordings by n unloaded ones (n ≥ 0) and silences every voice.
    void set_bank_size(std::int32_t n);
    std::int32_t get_bank_size() const { return _bank_size; }
    // Loads recording index from the "WAVE" resource of that name: 0, or −1 on failure.
    int load(std::int32_t index, const char* name);
    // Loads recording index from a block of bytes that outlives the player: 0 or −1.
    int load(std::int32_t index, sys::ResourceBytes bytes);
    const WavFile& use_sample(std::int32_t index) const { return _samples[index]; }

    // Output rate in Hz, brought into [min_sample_rate, max_sample_rate]; a rate that is not a
    // number keeps the previous one. Voices already playing keep their ratio.
    void set_sample_rate(float rate);
    float get_sample_rate() const { return _sample_rate; }
    static float limit_sample_rate(float rate, float previous);
    static constexpr float min_sample_rate = 1000.0f;
    static constexpr float max_sample_rate = 1536000.0f;

    // Starts recording index on the first idle voice, pan in [−1, 1], rate multiplier 1 for the
    // recording's own pitch: 0, or −1 when every voice is busy (the request is dropped, no voice
    // is stolen) or the index names no loaded recording.
    int start(std::int32_t index, float gain, float pan, float rate_multiplier);
    // Adds n frames of every active voice into left and right.
    void process(float* left, float* right, std::int32_t n);
    void stop_all();
    int get_nbr_active_voices() const;

private:
    std::unique_ptr<WavFile[]> _samples;
    std::int32_t _bank_size = 0;
    std::array<SampleVoice, nbr_voices> _voices{};
    float _sample_rate = default_sample_rate;
};

} // namespace felinade
