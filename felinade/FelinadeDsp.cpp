/*
 * Connects the host to the two sound sources, the cat voices and the Beret, and mixes them.
 * Parameter changes only raise flags; the processing call collects them before each sub-block and
 * turns them into gains or settings. Each sub-block then copies the host input to a mono send,
 * adds a share of the cats, runs the Beret on it, and writes the remaining cats plus the Beret to
 * the outputs. Reset is deferred in the same way: it sets a flag that the next processing call
 * acts on. init() must run first, since it creates the parameters.
 */
#include "felinade/FelinadeDsp.h"

#include "felinade/SilenceRefreshJob.h"
#include "felinade/beret/DenormalOffsets.h"
#include "felinade/params/ParamBof.h"
#include "felinade/params/ParamGauloises.h"
#include "felinade/params/ParamNuke.h"
#include "felinade/params/ParamOignons.h"
#include "felinade/params/ParamTempo.h"
#include "felinade/params/ParamVinRouge.h"
#include "plugkit/HostDspInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/programs/ProgramSlot.h"

#include <algorithm>
#include <cmath>

namespace felinade {

namespace {

constexpr double plugin_version = 1.12;
// Accepted sample rates: anything else would divide by zero, stall the voices' tick walk or
// size the Beret's ring absurdly.
constexpr float min_sample_freq = 1000.0f;
constexpr float max_sample_freq = 768000.0f;
// NRPN controllers 6 + k are bound to the extra targets 6 + k, which this effect ignores.
constexpr int first_extra_target = FelinadeDsp::nbr_params;

// Cat level from "Gauloises": (e^(a p) - 1) / (e^a - 1) with a = 6 ln 2, i.e. (2^(6p) - 1) / 63.
double gauloises_level(double p) {
    // The curve keeps 0 at 0 and 1 at 1 but rises late: p = 0.5 gives (8 − 1)/63 ≈ 0.11.
    const double a = 6.0 * std::log(2.0);
    return (std::exp(a * p) - 1.0) / (std::exp(a) - 1.0);
}

} // namespace

FelinadeDsp::FelinadeDsp() {
    _in_group.set_name("Input");
    _in_group.set_pin_name(0, "Left input");
    _in_group.set_pin_name(1, "Right input");
    _out_group.set_name("Output");
    _out_group.set_pin_name(0, "Left output");
    _out_group.set_pin_name(1, "Right output");
    // process() takes only a frame count, so the voices and the Beret work through these pointers
    // into member buffers. The object must therefore stay at its address.
    _cat_army.set_output_buffers(_cat_left.data(), _cat_right.data());
    _beret_ctrl.set_buffers(_beret_out.data(), _send.data(), _beret_work.data());
}

FelinadeDsp::~FelinadeDsp() = default;

void FelinadeDsp::set_host(plugkit::HostDspInterface* host) {
    // Takes over the pointer and releases the host held before. A null host is allowed: the
    // methods here test for it.
    _host.reset(host);
}

std::int32_t FelinadeDsp::init() {
    if (_host) {
        _host->start_up();
    }
    // Parameters come first: the tempo flag can only be passed on once the tempo parameter exists.
    create_params();
    refresh_host_tempo_flag();
    bind_midi();
    if (_host) {
        // Without a worker (-1) the window keeps its reference from construction.
        _host->start_bkg_job();
    }
    return init_settings();
}

plugkit::BkgInterface* FelinadeDsp::use_bkg_job() {
    // The job is built on the same _silence that render() consults. No pointer to the job is kept
    // here.
    return new SilenceRefreshJob(_silence);
}

void FelinadeDsp::create_params() {
    auto tempo = std::make_shared<ParamTempo>();
    tempo->init(ParamTempo::default_bpm, 0, &use_tempo_holder());
    // Plain alias for the tempo-specific calls; the shared pointer in the slot keeps the object
    // alive.
    _tempo_param = tempo.get();
    _slots[index_tempo].param = tempo;
    _slots[index_bof].param = std::make_shared<ParamBof>();
    _slots[index_gauloises].param = std::make_shared<ParamGauloises>();
    _slots[index_nuke].param = std::make_shared<ParamNuke>();
    _slots[index_oignons].param = std::make_shared<ParamOignons>();
    _slots[index_vin_rouge].param = std::make_shared<ParamVinRouge>();
    constexpr std::int32_t other_level = 2;
    // Runs through every slot from index_bof up, so a parameter added to that range must be
    // created above or this dereferences null.
    for (int i = index_bof; i < nbr_params; ++i) {
        _slots[static_cast<std::size_t>(i)].param->init(0.0, other_level);
    }
    for (ParamSlot& slot : _slots) {
        add_param(slot.param);
        // Links the parameter to its slot's flag, which run_param_pass() polls. The slots must not
        // move afterwards.
        slot.param->notified = &slot.flag;
    }
}

void FelinadeDsp::bind_midi() {
    // Without a host, or with one that offers no MIDI manager, the effect simply has no controller
    // bindings.
    plugkit::MidiMgr* midi = _host ? _host->use_midi_mgr() : nullptr;
    if (midi == nullptr) {
        return;
    }
    midi->load_options(plugkit::ProductIdentity::of(*this));
    midi->reset_control_map();
    for (int k = 0; k < get_nbr_param(); ++k) {
        midi->bind(first_extra_target + k, plugkit::midi_key::kind_nrpn, first_extra_target + k);
    }
}

void FelinadeDsp::refresh_host_tempo_flag() {
    // A missing host counts as one that cannot supply a tempo.
    const bool can_tempo = _host && _host->get_info_double(plugkit::info_key::can_tempo) != 0.0;
    if (_tempo_param != nullptr) {
        _tempo_param->set_host_tempo_flag(can_tempo);
    }
}

void FelinadeDsp::restore() {
    for (int i = 0; i < PluginInternal::get_nbr_param(); ++i) {
        plugkit::NormalizedParamInterface& param = *use_param(i);
        // Natural and normalised values are written directly, so both must be set together to
        // agree. The flag is then raised by hand, which makes the next pass apply the value even
        // if it did not change.
        param.nat = i == index_tempo ? ParamTempo::default_bpm : 0.0;
        param.norm = param.conv_nat_to_norm(param.nat);
        param.update();
        _slots[static_cast<std::size_t>(i)].flag.notify(param);
    }
    reset();
}

void FelinadeDsp::set_sample_freq(float sample_freq) {
    // A rejected rate leaves the previous one in force everywhere. NaN needs the explicit
    // finiteness test because it fails both range comparisons.
    if (!std::isfinite(sample_freq) || sample_freq < min_sample_freq ||
        sample_freq > max_sample_freq) {
        return;
    }
    _sample_freq = sample_freq;
    _cat_army.set_sample_rate(sample_freq);
    _beret_ctrl.set_sample_freq(sample_freq);
}

double FelinadeDsp::get_info_double(const std::string& key) const {
    if (key == plugkit::info_key::can_mono) {
        return 1.0;
    }
    if (key == plugkit::info_key::plugin_version) {
        return plugin_version;
    }
    return 0.0;
}

std::string FelinadeDsp::get_info_string(const std::string& key) const {
    if (key == plugkit::info_key::plugin_name) {
        return "Felinade";
    }
    if (key == plugkit::info_key::manufacturer) {
        return "Quarnix";
    }
    if (key == plugkit::info_key::plugin_category) {
        return "effect";
    }
    return {};
}

void FelinadeDsp::reset() {
    // Only requests the reset; process_block() performs it before rendering, so buffers are never
    // cleared halfway through a block.
    _reset_pending = true;
    refresh_host_tempo_flag();
}

double FelinadeDsp::fold_tempo(double bpm) {
    // Moves the tempo by octaves into the range from min_bpm up to, but excluding, max_bpm; this
    // needs max_bpm ≥ 2·min_bpm. Precondition: bpm positive and finite, since zero would never
    // leave the first loop and infinity never the second.
    while (bpm < ParamTempo::min_bpm) {
        bpm *= 2.0;
    }
    while (bpm >= ParamTempo::max_bpm) {
        bpm *= 0.5;
    }
    return bpm;
}

void FelinadeDsp::set_host_tempo(float host_tempo) {
    refresh_host_tempo_flag();
    // Guards the precondition of fold_tempo(). The host's tempo capability has already been
    // refreshed, even when the value itself is refused.
    if (!std::isfinite(host_tempo) || !(host_tempo > 0.0f) || _tempo_param == nullptr) {
        return;
    }
    _tempo_param->set_host_tempo(static_cast<float>(fold_tempo(host_tempo)));
}

void FelinadeDsp::set_param_values(const plugkit::ProgramSlot& program) {
    const auto& values = program.use_values();
    // A program with fewer values leaves the remaining parameters as they are; surplus values are
    // ignored.
    const int count = std::min(PluginInternal::get_nbr_param(), static_cast<int>(values.size()));
    for (int i = 0; i < count; ++i) {
        plugkit::NormalizedParamInterface& param = *use_param(i);
        const float value = values[static_cast<std::size_t>(i)];
        if (param.norm != value) {
            param.apply_normalized(value);
        }
    }
}

void FelinadeDsp::get_param_values(plugkit::ProgramSlot& program) const {
    get_param_values_generic(program);
}

bool FelinadeDsp::process_replacing(float** outputs, const float* const* inputs, int frame_count,
                                    bool flag) {
    // Both entry points share one renderer and differ only in how the result reaches the output
    // buffers. The flag is handed back unchanged.
    process_block(outputs, inputs, frame_count, OutputMode::replace);
    return flag;
}

bool FelinadeDsp::process_adding(float** outputs, const float* const* inputs, int frame_count,
                                 bool flag) {
    process_block(outputs, inputs, frame_count, OutputMode::add);
    return flag;
}

void FelinadeDsp::process_block(float** outputs, const float* const* inputs, int frame_count,
                                OutputMode mode) {
    // Comes before the output check, so a pending reset is carried out even on a call without
    // output buffers.
    if (_reset_pending) {
        _reset_pending = false;
        full_reset();
    }
    // Queried once per call and used for all its sub-blocks. Without a host both right channels
    // count as unconnected, so input and output are treated as mono.
    _right_in_connected = _host && _host->is_in_connected(0, 1);
    _right_out_connected = _host && _host->is_out_connected(0, 1);
    if (outputs == nullptr || outputs[0] == nullptr) {
        return;
    }
    for (int offset = 0; offset < frame_count;) {
        // The internal buffers are filled from index 0 in every sub-block, so its length is
        // capped; longer host blocks take several turns. Parameter changes therefore take effect
        // at sub-block boundaries.
        const int frames = std::min(max_sub_block, frame_count - offset);
        run_param_pass();
        // The input of a sub-block is read completely before its outputs are written, so a host
        // may pass the same buffers for both.
        fill_send(inputs, offset, frames);
        render(frames);
        write_outputs(outputs, offset, frames, mode);
        offset += frames;
    }
}

void FelinadeDsp::full_reset() {
    // Pending values are applied first, so that the voices and the Beret restart with the current
    // settings.
    run_param_pass();
    _cat_army.reset();
    _beret_ctrl.reset();
    for (auto* buffer : {&_cat_left, &_cat_right, &_send, &_beret_out, &_beret_work}) {
        buffer->fill(0.0f);
    }
}

void FelinadeDsp::run_param_pass() {
    for (int i = 0; i < nbr_params; ++i) {
        ParamSlot& slot = _slots[static_cast<std::size_t>(i)];
        // The flag is cleared before the value is read: a change arriving in between raises it
        // again and is applied on the next pass instead of being lost. Slots are empty until
        // init() has run.
        if (slot.param && slot.flag.test_and_clear()) {
            apply_param(i, slot.param->get_nat());
        }
    }
}

void FelinadeDsp::apply_param(int index, double value) {
    // Tempo, density and the Beret's settings are forwarded at once; the send share and cat level
    // are stored and combined into gains by render().
    switch (index) {
    case index_tempo:
        _beret_ctrl.set_tempo(static_cast<float>(value));
        break;
    case index_bof:
        _send_share = static_cast<float>(value);
        break;
    case index_gauloises:
        _cat_level = static_cast<float>(gauloises_level(value));
        break;
    case index_nuke:
        // Rounds to the nearest integer: 0.4 is off, 0.5 is on.
        _beret_ctrl.set_nuclear_power(std::floor(value + 0.5) == 1.0);
        break;
    case index_oignons:
        _cat_army.set_density(static_cast<float>(value));
        break;
    case index_vin_rouge:
        _beret_ctrl.set_vin_rouge(static_cast<float>(value));
        break;
    default:
        break;
    }
}

void FelinadeDsp::fill_send(const float* const* inputs, int offset, int frames) {
    const float* left = inputs != nullptr ? inputs[0] : nullptr;
    const float* right = inputs != nullptr && _right_in_connected ? inputs[1] : nullptr;
    // The left input is required: without it the send is silent, even if a right input exists.
    if (left == nullptr) {
        std::fill_n(_send.begin(), frames, 0.0f);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float mono =
            right != nullptr ? (left[offset + i] + right[offset + i]) * 0.5f : left[offset + i];
        // A NaN or infinity from the host would stay in the Beret's loop for good.
        _send[static_cast<std::size_t>(i)] = std::isfinite(mono) ? mono : 0.0f;
    }
}

void FelinadeDsp::render(int frames) {
    // Returns before either source runs, so both stay frozen and continue from the same state once
    // the silence ends. The Beret's tail and the host input are muted too.
    if (_silence.is_silent()) {
        std::fill_n(_cat_left.begin(), frames, 0.0f);
        std::fill_n(_cat_right.begin(), frames, 0.0f);
        return;
    }
    _cat_army.process(frames);
    // The share splits the cats between two routes: at 0.25 and level 1, the Beret receives 0.25
    // of left plus right while 0.75 stays direct.
    const float send_gain = _send_share * _cat_level;
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Adds to what fill_send() left there, so the host input and the cats enter the Beret
        // together.
        _send[k] += (_cat_left[k] + _cat_right[k]) * send_gain;
    }
    // Must follow the summing and precede the Beret, which reads this buffer.
    add_denormal_offsets(_send.data(), frames);
    _beret_ctrl.process(frames);
    const float direct_gain = (1.0f - _send_share) * _cat_level;
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The Beret is mono and goes equally to both sides. The host input is heard only through
        // it, as no direct path exists.
        _cat_left[k] = _cat_left[k] * direct_gain + _beret_out[k];
        _cat_right[k] = _cat_right[k] * direct_gain + _beret_out[k];
    }
}

void FelinadeDsp::write_outputs(float** outputs, int offset, int frames, OutputMode mode) const {
    float* left = outputs[0] + offset;
    // A right channel reported as connected but passed as null is treated as absent, which selects
    // the mono mix.
    float* right = _right_out_connected && outputs[1] != nullptr ? outputs[1] + offset : nullptr;
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (right == nullptr) {
            // The mean, not the sum, keeps the level of material common to both sides: 0.6 and 0.2
            // give 0.4.
            const float mono = (_cat_left[k] + _cat_right[k]) * 0.5f;
            left[i] = mode == OutputMode::add ? left[i] + mono : mono;
        } else if (mode == OutputMode::add) {
            left[i] += _cat_left[k];
            right[i] += _cat_right[k];
        } else {
            left[i] = _cat_left[k];
            right[i] = _cat_right[k];
        }
    }
}

} // namespace felinade
