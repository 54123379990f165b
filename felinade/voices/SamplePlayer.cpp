/*
 * Keeps an array of recordings and mixes them through a fixed pool of voices. Starting a recording
 * pairs it with the first idle voice, and each processed block lets the active voices add their
 * frames to the caller's buffers. A voice that runs out of frames turns idle by itself, which
 * frees its place for a later start.
 */
#include "felinade/voices/SamplePlayer.h"

#include <algorithm>

namespace felinade {

void SamplePlayer::set_bank_size(std::int32_t n) {
    // Playing voices hold raw pointers into the old array, so they must let go before it is freed
    // below.
    stop_all();
    _bank_size = std::max(n, 0);
    _samples = std::make_unique<WavFile[]>(static_cast<std::size_t>(_bank_size));
}

int SamplePlayer::load(std::int32_t index, const char* name) {
    if (index < 0 || index >= _bank_size) {
        return -1;
    }
    return _samples[index].load(name);
}

int SamplePlayer::load(std::int32_t index, sys::ResourceBytes bytes) {
    if (index < 0 || index >= _bank_size) {
        return -1;
    }
    return _samples[index].load(bytes);
}

float SamplePlayer::limit_sample_rate(float rate, float previous) {
    // Only NaN differs from itself; std::clamp would pass it through and spoil every later ratio.
    if (rate != rate) {
        return previous;
    }
    return std::clamp(rate, min_sample_rate, max_sample_rate);
}

void SamplePlayer::set_sample_rate(float rate) {
    _sample_rate = limit_sample_rate(rate, _sample_rate);
}

int SamplePlayer::start(std::int32_t index, float gain, float pan, float rate_multiplier) {
    if (index < 0 || index >= _bank_size || !_samples[index].is_loaded()) {
        return -1;
    }
    const auto idle = std::find_if(_voices.begin(), _voices.end(),
                                   [](const SampleVoice& v) { return !v.is_active(); });
    if (idle == _voices.end()) {
        return -1;
    }
    const WavFile& sample = _samples[index];
    // A 22050 Hz recording at 44100 Hz output with multiplier 2 gives 0.5 × 2 = 1.
    const float ratio = sample.get_sample_rate() / _sample_rate * rate_multiplier;
    idle->start(sample, ratio, gain, pan);
    return 0;
}

void SamplePlayer::process(float* left, float* right, std::int32_t n) {
    for (SampleVoice& voice : _voices) {
        voice.render(left, right, n);
    }
}

void SamplePlayer::stop_all() {
    for (SampleVoice& voice : _voices) {
        voice.stop();
    }
}

int SamplePlayer::get_nbr_active_voices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const SampleVoice& v) { return v.is_active(); }));
}

} // namespace felinade
