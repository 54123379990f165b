#pragma once

#include <memory>
#include <string>
#include <vector>

namespace felinade {

class FelinadeDsp;
class OfflineHostDsp;

// The whole effect run in-process: created, initialised and restored as a host would, then fed
// stereo audio in blocks. Used by the demo driver and the tests.
class OfflineEffect {
public:
    // Throws what the effect's construction throws.
    explicit OfflineEffect(float sample_rate = 44100.0f);
    ~OfflineEffect();
    OfflineEffect(const OfflineEffect&) = delete;
    OfflineEffect& operator=(const OfflineEffect&) = delete;

    FelinadeDsp& use_dsp() { return *_dsp; }
    OfflineHostDsp& use_host() { return *_host; }

    // Sets a parameter by its normalized value, through the change protocol.
    void set_param(int index, float value);

    // Renders frame_count frames of stereo audio in blocks of block_size frames, the way a host
    // calls processReplacing. Inputs and outputs are left and right channel buffers.
    void render(const float* in_left, const float* in_right, float* out_left, float* out_right,
                int frame_count, int block_size);

private:
    std::unique_ptr<FelinadeDsp> _dsp;
    OfflineHostDsp* _host = nullptr; // owned by the effect
    double _last_tempo = 0.0;        // last host tempo handed to the effect
};

} // namespace felinade
