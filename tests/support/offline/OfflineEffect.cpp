/*
 * Runs the effect without a plug-in host: the constructor wires the DSP to an offline host object,
 * starts it and loads a program of zeros, and render() then hands it audio block by block.
 * Parameter changes go through the host object, which is also asked for the tempo before each
 * block.
 */
#include "tests/support/offline/OfflineEffect.h"

#include "felinade/FelinadeDsp.h"
#include "plugkit/HostTimeInfo.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/programs/ProgramSlot.h"
#include "tests/support/offline/OfflineHostDsp.h"

#include <algorithm>

namespace felinade {

OfflineEffect::OfflineEffect(float sample_rate) : _dsp(std::make_unique<FelinadeDsp>()) {
    auto host = std::make_unique<OfflineHostDsp>();
    // Taken before release() gives the host away; valid as long as the DSP lives.
    _host = host.get();
    _host->set_dsp(_dsp.get());
    _dsp->set_host(host.release());
    _dsp->init();
    _dsp->restore();
    plugkit::ProgramSlot program;
    program.use_values().assign(static_cast<std::size_t>(_dsp->get_nbr_param()), 0.0f);
    _dsp->set_program_name(program.get_name());
    _dsp->set_param_values(program);
    _dsp->set_sample_freq(sample_rate);
    _dsp->reset();
}

OfflineEffect::~OfflineEffect() {
    if (_dsp) {
        _dsp->exit();
    }
}

void OfflineEffect::set_param(int index, float value) {
    _host->set_param(index, value, 0);
}

void OfflineEffect::render(const float* in_left, const float* in_right, float* out_left,
                           float* out_right, int frame_count, int block_size) {
    block_size = std::max(1, block_size);
    for (int offset = 0; offset < frame_count; offset += block_size) {
        // The last block may be short: 100 frames in blocks of 64 give 64, then 36.
        const int frames = std::min(block_size, frame_count - offset);
        plugkit::HostTimeInfo info;
        info.want_tempo = true;
        _host->get_time_info(info);
        // _last_tempo starts at 0, so a first tempo of 120 is sent once and not again until it
        // changes.
        if (!info.no_time && info.want_tempo && info.tempo != _last_tempo) {
            _last_tempo = info.tempo;
            _dsp->set_host_tempo(static_cast<float>(info.tempo));
        }
        const float* inputs[2] = {in_left + offset, in_right + offset};
        float* outputs[2] = {out_left + offset, out_right + offset};
        _dsp->process_replacing(outputs, inputs, frames, false);
    }
}

} // namespace felinade
