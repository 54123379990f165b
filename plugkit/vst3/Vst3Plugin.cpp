#include "plugkit/vst3/Vst3Plugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/HostTempoPass.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/Clock.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace plugkit {

namespace {

std::unique_ptr<DspInterface> check_dsp(std::unique_ptr<DspInterface> dsp) {
    if (dsp == nullptr) {
        throw std::invalid_argument("plugkit::Vst3Plugin::Vst3Plugin(): no DSP object.");
    }
    return dsp;
}

} // namespace

// ---------------------------------------------------------------- life

Vst3Plugin::Vst3Plugin(std::unique_ptr<DspInterface> dsp, MidiReceiverInterface* midi_receiver,
                       const BankManager& bank)
    : _dsp(check_dsp(std::move(dsp))), _midi_receiver(midi_receiver),
      _nbr_param(_dsp->get_nbr_param()),
      _hide_params(_dsp->get_info_double(info_key::hide_parameters) != 0.0), _bank(bank),
      _midi_values(vst3::Vst3ParamList::nbr_midi_params) {
    _reorder.init(*_dsp);
    resize_claims(_nbr_param);
}

Vst3Plugin::~Vst3Plugin() {
    try {
        _dsp->exit();
    } catch (...) {
        // Destruction goes on whatever the effect reports.
    }
}

void Vst3Plugin::init() {
    _dsp->init();
    if (SettingMgr* settings = _dsp->use_setting_mgr()) {
        settings->use_autoload().run();
    }
    // As the VST 2 module starts: defaults, then program 0.
    _dsp->restore();
    const ProgramSlot program = _bank.use_program(0);
    load_program(program, priority::program, true, false);
    _params = std::make_unique<vst3::Vst3ParamList>(*_dsp, _reorder, _hide_params);
    for (int i = 0; i < vst3::Vst3ParamList::nbr_midi_params; ++i) {
        vst3::ParameterInfo info{};
        _params->fill_info(_params->get_count() - vst3::Vst3ParamList::nbr_midi_params + i, info);
        _midi_values[static_cast<std::size_t>(i)].store(
            static_cast<float>(info.default_normalized_value));
    }
}

bool Vst3Plugin::set_sample_rate(double rate) {
    if (!std::isfinite(rate) || rate <= 0.0) {
        return false;
    }
    _dsp->set_sample_freq(static_cast<float>(rate));
    _dsp->reset();
    return true;
}

void Vst3Plugin::reset() {
    _dsp->reset();
}

// ---------------------------------------------------------------- processing

void Vst3Plugin::process(vst3::ProcessData& data) {
    const std::int32_t frames = std::max(data.num_samples, 0);
    read_context(data.process_context);
    _points.gather(data.input_parameter_changes, frames);
    const bool has_audio = frames > 0 && take_buffers(data);
    if (has_audio) {
        pass_host_tempo(*_dsp, _last_host_tempo);
    }
    std::int32_t done = 0;
    for (int i = 0; i < _points.size(); ++i) {
        const vst3::ParamPoint& point = _points[i];
        if (has_audio && point.offset > done) {
            render(done, point.offset);
            done = point.offset;
        }
        apply_point(point);
    }
    if (has_audio && done < frames) {
        render(done, frames);
    }
}

void Vst3Plugin::read_context(const vst3::ProcessContext* context) {
    if (context == nullptr || (context->state & vst3::context_state::tempo_valid) == 0) {
        return;
    }
    // Like a VST 2 host's time info with its tempo flag: a bad tempo is refused where every
    // block's tempo is passed on (pass_host_tempo).
    _host_tempo = context->tempo;
    _gives_tempo.store(true, std::memory_order_relaxed);
}

bool Vst3Plugin::take_buffers(vst3::ProcessData& data) {
    const auto channels = [](const vst3::AudioBusBuffers* bus, std::int32_t count,
                             std::array<float*, max_channels>& out) {
        out.fill(nullptr);
        if (bus == nullptr || count < 1 || bus->num_channels < max_channels ||
            bus->channel_buffers32 == nullptr) {
            return false;
        }
        for (int c = 0; c < max_channels; ++c) {
            out[static_cast<std::size_t>(c)] = bus->channel_buffers32[c];
        }
        return std::all_of(out.begin(), out.end(), [](float* p) { return p != nullptr; });
    };
    if (!channels(data.outputs, data.num_outputs, _out)) {
        return false;
    }
    _in_given = channels(data.inputs, data.num_inputs, _in);
    if (!_in_given) {
        // No input from the host: the effect hears silence, processed in place.
        for (float* out : _out) {
            std::fill(out, out + data.num_samples, 0.0f);
        }
        _in = _out;
    }
    return true;
}

void Vst3Plugin::render(std::int32_t start, std::int32_t end) {
    for (std::size_t c = 0; c < max_channels; ++c) {
        _in_at[c] = _in[c] + start;
        _out_at[c] = _out[c] + start;
    }
    _dsp->process_replacing(_out_at.data(), _in_at.data(), end - start, false);
}

void Vst3Plugin::apply_point(const vst3::ParamPoint& point) {
    if (const auto index = _params->find_effect_param(point.id)) {
        set_param(*index, static_cast<float>(point.value), priority::host);
        return;
    }
    if (const auto midi = vst3::Vst3ParamList::find_midi_param(point.id)) {
        _midi_values[midi->slot].store(static_cast<float>(vst3::limit_normalized(point.value, 0.0)),
                                       std::memory_order_relaxed);
    }
}

bool Vst3Plugin::is_audio_connected(bool input, int pin) const {
    if (pin < 0 || pin >= max_channels) {
        return false;
    }
    return input ? _in_given : _out[static_cast<std::size_t>(pin)] != nullptr;
}

vst3::ParamValue Vst3Plugin::get_normalized(vst3::ParamId id) const {
    if (const auto index = _params->find_effect_param(id)) {
        return _dsp->use_param(*index)->norm;
    }
    if (const auto midi = vst3::Vst3ParamList::find_midi_param(id)) {
        return _midi_values[midi->slot].load(std::memory_order_relaxed);
    }
    return 0.0;
}

// ---------------------------------------------------------------- command path

bool Vst3Plugin::set_param(int index, float value, std::int32_t prio) {
    if (!is_param_index(index) || !take(index, prio)) {
        return false;
    }
    value = sanitize_norm(*_dsp, index, value);
    mirror_into_current_program(index, value);
    _dsp->use_param(index)->apply_normalized(value);
    return true;
}

void Vst3Plugin::mirror_into_current_program(int index, float value) {
    // Never waits (audio thread): a state save holding the lock snapshots the effect itself.
    const std::unique_lock<SpinLock> guard(_program_lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        return;
    }
    auto& values = _bank.use_program(0).use_values();
    if (static_cast<std::size_t>(index) < values.size()) {
        values[static_cast<std::size_t>(index)] = value;
    }
}

std::int32_t Vst3Plugin::notify_host(int /*index*/, float /*value*/) {
    return 1;
}

void Vst3Plugin::load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                              bool /*tell_host*/) {
    const double now = sys::get_time_s();
    int nbr_values = 0;
    {
        std::lock_guard<SpinLock> guard(_program_lock);
        ProgramSlot& current = _bank.use_program(0);
        current.copy_content_from(program);
        sanitize_program(*_dsp, current);
        _dsp->set_program_name(current.get_name());
        _dsp->set_param_values(current);
        nbr_values = std::min(static_cast<int>(current.use_values().size()), _nbr_param);
    }
    announce_taken(nbr_values, now, prio, release_after, [](int /*index*/) {});
}

// ---------------------------------------------------------------- state

void Vst3Plugin::refresh_current_program() {
    ProgramSlot& current = _bank.use_program(0);
    current.set_name(_dsp->get_program_name());
    _dsp->get_param_values(current);
}

std::vector<std::uint8_t> Vst3Plugin::get_state_chunk() {
    std::lock_guard<SpinLock> guard(_program_lock);
    refresh_current_program();
    const ProgramSlot& current = _bank.use_program(0);
    std::vector<std::uint8_t> chunk(current.get_size());
    current.write(chunk.data());
    return chunk;
}

bool Vst3Plugin::set_state_chunk(const std::uint8_t* data, std::size_t size) {
    ProgramSlot program;
    {
        std::lock_guard<SpinLock> guard(_program_lock);
        program = _bank.use_program(0);
    }
    if (program.read_record(data, size) != 0) {
        return false;
    }
    load_program(program, priority::program, true, false);
    return true;
}

} // namespace plugkit
