#include "plugkit/jack/JackPlugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/commands/HostTempoPass.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/jack/JackMidiDevSelComp.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/alsa/AlsaMidiDevSelComp.h"
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"
#include "plugkit/programs/ProgramSlot.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/Clock.h"
#include "sys/RoundingModeGuard.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plugkit {

namespace {

// The channel parameter changes are echoed on.
constexpr int echo_channel = 0;

DspInterface* checked(DspInterface* dsp) {
    if (dsp == nullptr) {
        throw std::invalid_argument("plugkit::JackPlugin::JackPlugin(): no DSP object.");
    }
    return dsp;
}

} // namespace

JackPlugin::JackPlugin(DspInterface* dsp, GuiInterface* gui, MidiReceiverInterface* midi_receiver)
    : _dsp(checked(dsp)), _gui(gui), _nbr_param(dsp->get_nbr_param()),
      _hide_params(dsp->get_info_double(info_key::hide_parameters) != 0.0) {
    resize_claims(_nbr_param);
    if (midi_receiver != nullptr) {
        _midi_mgr = std::make_unique<MidiMgr>();
        _midi_dispatcher = std::make_unique<MidiDevSelDispatcher>();
        _jack_midi = std::make_unique<JackMidiDevSelComp>();
        _device_midi = std::make_unique<AlsaMidiDevSelComp>(ProductIdentity::of(*_dsp).product);
        _midi_mgr->setup(midi_receiver, _dsp, _midi_dispatcher.get(), this);
        _midi_dispatcher->add_component(*_jack_midi);
        _midi_dispatcher->add_component(*_device_midi);
        _jack_midi->use_input().attach(*_midi_mgr);
    }
}

JackPlugin::~JackPlugin() {
    try {
        if (_gui != nullptr) {
            _gui->close();
        }
        _dsp->exit();
        if (_midi_mgr != nullptr) {
            _midi_dispatcher->deactivate();
            _midi_mgr->stop();
        }
    } catch (...) {
        // Destruction goes on whatever the components report.
    }
    _midi_dispatcher.reset();
    _device_midi.reset();
    _jack_midi.reset();
    _midi_mgr.reset();
    delete _gui;
    delete _dsp;
}

void JackPlugin::init_and_start(float sample_rate) {
    const sys::RoundingModeGuard guard;
    _dsp->init();
    if (_midi_mgr != nullptr) {
        _midi_mgr->start();
        _midi_dispatcher->activate();
        _midi_dispatcher->select_default(true, false);
    }
    if (_gui != nullptr) {
        _gui->init();
    }
    if (SettingMgr* settings = _dsp->use_setting_mgr()) {
        settings->use_autoload().run();
    }
    _dsp->restore();
    if (_gui != nullptr) {
        _gui->set_default_state();
    }
    ProgramSlot program;
    program.use_values().assign(static_cast<std::size_t>(_nbr_param), 0.0f);
    load_program(program, priority::program, true, false);
    set_sample_rate(sample_rate);
}

// ---------------------------------------------------------------- audio

void JackPlugin::process(const float* const* inputs, float** outputs, std::int32_t frames) {
    const sys::RoundingModeGuard guard;
    _transport_tempo.store(_cycle.tempo_valid, std::memory_order_relaxed);
    if (pass_host_tempo(*_dsp, _last_host_tempo) && _gui != nullptr) {
        _editor_tempo.store(_last_host_tempo, std::memory_order_release);
    }
    if (_midi_mgr != nullptr) {
        _midi_mgr->begin_block();
    }
    _dsp->process_replacing(outputs, inputs, frames, false);
    if (_midi_mgr != nullptr) {
        _midi_mgr->set_frame_offset(0);
        _midi_mgr->end_block();
    }
}

void JackPlugin::pass_tempo_to_editor() {
    const float tempo = _editor_tempo.exchange(0.0f, std::memory_order_acq_rel);
    if (_gui != nullptr && tempo > 0.0f) {
        _gui->tempo_changed(tempo);
    }
}

void JackPlugin::set_sample_rate(float rate) {
    if (!std::isfinite(rate) || rate <= 0.0f) {
        return;
    }
    _dsp->set_sample_freq(rate);
    _dsp->reset();
}

void JackPlugin::set_block_size(std::int32_t /*frames*/) {
    // The effect cuts any block into its own sub-blocks; a host's resume after a new block
    // size clears the signal state, and so does the server's.
    _dsp->reset();
}

// ---------------------------------------------------------------- state

std::vector<std::uint8_t> JackPlugin::get_state() const {
    ProgramSlot program;
    program.set_name(_dsp->get_program_name());
    _dsp->get_param_values(program);
    std::vector<std::uint8_t> bytes(program.get_size());
    program.write(bytes.data());
    return bytes;
}

bool JackPlugin::set_state(const std::vector<std::uint8_t>& bytes) {
    ProgramSlot program;
    if (program.read_record(bytes.data(), bytes.size()) != 0) {
        return false;
    }
    const sys::RoundingModeGuard guard;
    load_program(program, priority::program, true, false);
    return true;
}

// ---------------------------------------------------------------- command path

bool JackPlugin::set_param(int index, float value, std::int32_t prio) {
    if (!is_param_index(index) || !take(index, prio)) {
        return false;
    }
    NormalizedParamInterface& param = *_dsp->use_param(index);
    param.apply_normalized(sanitize_norm(*_dsp, index, value));
    if (_gui != nullptr) {
        _gui->param_changed(index, param.norm, prio);
    }
    return true;
}

std::int32_t JackPlugin::notify_host(int index, float value) {
    if (!_hide_params && is_param_index(index) && _midi_mgr != nullptr) {
        _midi_mgr->send_param(echo_channel, index, sanitize_norm(*_dsp, index, value));
    }
    return 1;
}

void JackPlugin::load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                              bool /*tell_host*/) {
    const double now = sys::get_time_s();
    ProgramSlot clean = program;
    sanitize_program(*_dsp, clean);
    _dsp->set_program_name(clean.get_name());
    _dsp->set_param_values(clean);
    const int nbr_values = std::min(static_cast<int>(clean.use_values().size()), _nbr_param);
    announce_taken(nbr_values, now, prio, release_after, [&](int i) {
        const float value = _dsp->use_param(i)->norm;
        if (_gui != nullptr) {
            _gui->param_changed(i, value, prio);
        }
        if (_midi_mgr != nullptr && !_hide_params) {
            _midi_mgr->send_param(echo_channel, i, value);
        }
    });
}

} // namespace plugkit
