/*
 * Takes the parts of a plug-in through set-up, processing and teardown, and gives parameter
 * changes one common path. set_param claims, limits and applies a value, then updates the editor;
 * notify_host passes a value on to MIDI and the host; load_program does the work of both for a
 * whole program. The DSP object is checked once, at construction, and used untested from then on,
 * whereas the editor and the MIDI objects may be null and are tested at each use.
 */
#include "plugkit/frontend/FrontEndCore.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/HostTempoPass.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/frontend/EditorPreferences.h"
#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelCompInterface.h"
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/Clock.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace plugkit {

namespace {

// The MIDI channel parameter changes are echoed on.
constexpr int echo_channel = 0;

} // namespace

// _dsp is initialized first because the parameter count and the hide flag are read from it. The
// manager and its dispatcher are created together or not at all, so a test of one covers both.
FrontEndCore::FrontEndCore(FrontEndParts parts, FrontEndFormatInterface& format,
                           MidiDevSelCompInterface* host_midi)
    : _dsp(check_dsp(std::move(parts.dsp))), _gui(std::move(parts.gui)), _format(format),
      _nbr_param(_dsp->get_nbr_param()),
      _hide_params(_dsp->get_info_double(info_key::hide_parameters) != 0.0), _programs(parts.bank),
      _jobs(std::move(parts.worker)) {
    resize_claims(_nbr_param);
    _reorder.init(*_dsp);
    // The core takes ownership of the DSP object's job. _dsp_job is declared after _dsp, so the
    // job is destroyed first.
    _dsp_job.reset(_dsp->use_bkg_job());
    if (parts.midi_receiver != nullptr) {
        _midi_mgr = std::make_unique<MidiMgr>();
        _midi_dispatcher = std::make_unique<MidiDevSelDispatcher>();
        _midi_mgr->setup(parts.midi_receiver, _dsp.get(), _midi_dispatcher.get(), this);
        if (host_midi != nullptr) {
            _midi_dispatcher->add_component(*host_midi);
        }
    }
    // Made even without MIDI, with a null manager, so that use_editor_channel has an object to
    // return. The channel refers to the service, which therefore comes first.
    _editor_service = std::make_unique<EditorChannelService>(*_dsp, _midi_mgr.get());
    _editor_channel = std::make_unique<InProcessEditorChannel>(*_editor_service);
}

// Does nothing more if the adapter has already shut the core down; otherwise the worker is stopped
// without a keep-alive.
FrontEndCore::~FrontEndCore() {
    shut_down();
}

// Runs inside the initializer list, so a null object throws before any other member reads from it.
std::unique_ptr<DspInterface> FrontEndCore::check_dsp(std::unique_ptr<DspInterface> dsp) {
    if (dsp == nullptr) {
        throw std::invalid_argument("plugkit::FrontEndCore::FrontEndCore(): no DSP object.");
    }
    return dsp;
}

void FrontEndCore::add_midi_device_component(std::unique_ptr<MidiDevSelCompInterface> component) {
    if (_midi_dispatcher == nullptr || component == nullptr) {
        return;
    }
    // The dispatcher gets a reference and the vector keeps the object. Moving the unique_ptr
    // leaves the component's address unchanged.
    _midi_dispatcher->add_component(*component);
    _midi_device_comps.push_back(std::move(component));
}

// ---------------------------------------------------------------- life

void FrontEndCore::init_dsp() {
    _dsp->init();
}

// The autoload comes last, when the MIDI manager, the default ports and the editor are all set up.
void FrontEndCore::init_rest() {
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
}

void FrontEndCore::restore() {
    _dsp->restore();
    if (_gui != nullptr) {
        _gui->set_default_state();
    }
}

// The claims are released afterwards and the host is not told the values, yet the format's
// program_loaded hook still runs.
void FrontEndCore::load_first_program(const ProgramSlot& program) {
    load_program(program, priority::program, true, false);
}

// Zero, negative, infinite and NaN rates return before the DSP object is touched; 48000 is set and
// followed by a reset.
bool FrontEndCore::set_sample_rate(float rate) {
    if (!std::isfinite(rate) || rate <= 0.0f) {
        return false;
    }
    _dsp->set_sample_freq(rate);
    _dsp->reset();
    return true;
}

bool FrontEndCore::shut_down(const JobRunner::KeepAlive& keep_alive) {
    if (_shut_down) {
        return true;
    }
    // Set before the work, so a second call, such as the destructor's, returns true at once and
    // does not repeat the first call's result.
    _shut_down = true;
    // The worker goes first: its jobs use the parts that follow.
    const bool worker_left = _jobs.stop(keep_alive);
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
    return worker_left;
}

void FrontEndCore::apply_editor_preferences() const {
    // The qualified name is needed: inside the class the plain name finds this member, which takes
    // no argument.
    plugkit::apply_editor_preferences(get_identity());
}

// ---------------------------------------------------------------- audio thread

void FrontEndCore::begin_block() {
    if (_midi_mgr != nullptr) {
        _midi_mgr->begin_block();
    }
}

void FrontEndCore::end_block() {
    if (_midi_mgr != nullptr) {
        _midi_mgr->set_frame_offset(0);
        _midi_mgr->end_block();
    }
}

bool FrontEndCore::pass_host_tempo() {
    // _last_host_tempo is kept from block to block, so the step can tell a new tempo from the one
    // already passed.
    if (!plugkit::pass_host_tempo(*_dsp, _last_host_tempo)) {
        return false;
    }
    _format.tempo_passed(_last_host_tempo);
    return true;
}

// ---------------------------------------------------------------- command path

bool FrontEndCore::set_param(int index, float value, std::int32_t prio) {
    // The index is tested first, so take never sees one out of range. A refused claim leaves the
    // value, the program and the editor unchanged.
    if (!is_param_index(index) || !take(index, prio)) {
        return false;
    }
    value = sanitize_norm(*_dsp, index, value);
    _programs.mirror(index, value);
    NormalizedParamInterface& param = *_dsp->use_param(index);
    param.apply_normalized(value);
    if (_gui != nullptr) {
        // The editor gets the value read back from the parameter, not the one passed in.
        _gui->param_changed(index, param.norm, prio);
    }
    return true;
}

// Returns 1 in every case, also when hidden parameters or a bad index mean that nothing is sent.
std::int32_t FrontEndCore::notify_host(int index, float value) {
    if (_hide_params || !is_param_index(index)) {
        return 1;
    }
    value = sanitize_norm(*_dsp, index, value);
    if (_midi_mgr != nullptr) {
        _midi_mgr->send_param(echo_channel, index, value);
    }
    _format.tell_host(index, value);
    return 1;
}

void FrontEndCore::load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                                bool tell_host) {
    const double now = sys::get_time_s();
    const int nbr_values = _programs.load_into_current(program, *_dsp);
    // Hidden parameters override the caller: tell_host true with _hide_params true gives false.
    // They silence the MIDI echo below too, but not the editor.
    const bool tell = tell_host && !_hide_params;
    announce_taken(nbr_values, now, prio, release_after, [&](int i) {
        // Read after the load, so the editor, MIDI and the host all get the value the parameter
        // now holds.
        const float value = _dsp->use_param(i)->norm;
        if (_gui != nullptr) {
            _gui->param_changed(i, value, prio);
        }
        if (_midi_mgr != nullptr && !_hide_params) {
            _midi_mgr->send_param(echo_channel, i, value);
        }
        if (tell) {
            _format.tell_host_program_value(i, value);
        }
    });
    _format.program_loaded();
}

// ---------------------------------------------------------------- jobs

std::int32_t FrontEndCore::start_dsp_job() {
    // Passes a plain pointer, null when the DSP object has no job; ownership stays with the core.
    return _jobs.start_dsp_job(_dsp_job.get());
}

} // namespace plugkit
