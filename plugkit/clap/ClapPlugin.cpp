/*
 * Drives the front-end core from the host's calls. init() builds the parameter table and loads
 * program 0, activate() sets the rate, and process() then feeds a block's events and audio
 * segments to the core and the DSP object before it sends back MIDI echoes, editor gestures and
 * changed values; flush() makes the same exchange without audio. _told links the two directions:
 * apply_event() records there what the host has set, and write_output_events() sends only what
 * differs. Editor changes go through tell_host() into the gestures. The gui calls need
 * create_gui() first, which starts the clock that runs the editor.
 */
#include "plugkit/clap/ClapPlugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/clap/ClapEditorShell.h"
#include "plugkit/clap/ClapExtensions.h"
#include "plugkit/clap/ClapStreams.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/frontend/BlockEventWalk.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/programs/ProgramSlot.h"
#include "sys/RoundingModeGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plugkit {

namespace {

// Must match the array sizes in Buffers, which find_buffers() fills by this count.
constexpr std::uint32_t nbr_channels = 2;
constexpr clap::Id main_port_id = 0;

// A host buffer's channel, or null when the buffer does not have it.
float* channel_of(const clap::AudioBuffer& buffer, std::uint32_t channel) {
    return buffer.data32 != nullptr && channel < buffer.channel_count ? buffer.data32[channel]
                                                                      : nullptr;
}

} // namespace

// ---------------------------------------------------------------- life

ClapPlugin::ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* descriptor,
                       std::unique_ptr<DspInterface> dsp, std::unique_ptr<GuiInterface> gui,
                       MidiReceiverInterface* midi_receiver, const BankManager& bank,
                       std::unique_ptr<BkgThreadHandlerInterface> worker)
    : _host(host), _core({std::move(dsp), std::move(gui), midi_receiver, bank, std::move(worker)},
                         *this, midi_receiver != nullptr ? &_host_midi : nullptr),
      _dsp(_core.use_dsp()), _has_midi(_core.use_midi_mgr() != nullptr),
      _nbr_param(_core.get_nbr_param()), _gestures(_nbr_param),
      _told(static_cast<std::size_t>(_nbr_param), 0.0f) {
    _record = make_plugin_record(descriptor, this);
    if (MidiMgr* midi = _core.use_midi_mgr()) {
        // The stream is built before the core but needs the core's MIDI manager, so the two are
        // joined only here.
        _host_midi.attach(*midi);
    }
}

ClapPlugin::~ClapPlugin() {
    try {
        // The editor is closed and the host's timer and descriptor are given back while the core
        // still works; without a created gui this does nothing.
        destroy_gui();
        _core.shut_down();
    } catch (...) {
        // Destruction goes on whatever the editor or the core report.
    }
    // The editor shell shows the editor object, which the core owns: it goes first.
    _editor.reset();
}

void ClapPlugin::set_editor_shell(std::unique_ptr<ClapEditorShell> shell) {
    _editor = std::move(shell);
}

ClapPlugin* ClapPlugin::from(const clap::Plugin* plugin) {
    return plugin != nullptr ? static_cast<ClapPlugin*>(plugin->plugin_data) : nullptr;
}

bool ClapPlugin::init() {
    // The table doubles as the mark that init() has run.
    if (_params != nullptr) {
        return false; // a second init
    }
    const sys::RoundingModeGuard guard;
    // CLAP lets a plug-in query its host only from init on, so this cannot move to the
    // constructor.
    _host.find_extensions();
    _core.init();
    // The parameter order is final once the autoload has run.
    _params =
        std::make_unique<ClapParamTable>(_dsp, _core.use_param_reorder(), _core.hides_params());
    // As the VST 2 module starts: defaults and the face, then program 0; the rate comes with
    // the host's activation.
    _core.restore();
    _core.load_first_program(_core.use_programs().get_copy(0));
    // Started last, when the parameter table exists and program 0 is loaded.
    _core.start_jobs();
    return true;
}

bool ClapPlugin::activate(double sample_rate, std::uint32_t /*min_frames*/,
                          std::uint32_t /*max_frames*/) {
    if (_active) {
        return false;
    }
    const sys::RoundingModeGuard guard;
    // A rate that is not a finite positive number is refused; the effect starts from silence.
    if (!_core.set_sample_rate(static_cast<float>(sample_rate))) {
        // _active stays false, so process() answers with an error until an activation succeeds.
        return false;
    }
    // Without this the first block would compare with the zeros _told is built with and send an
    // event for each parameter that is not at 0.
    mark_all_told(); // the host asks for the values it has not heard yet
    _active = true;
    return true;
}

void ClapPlugin::deactivate() {
    _active = false;
}

// Processing needs nothing beyond the activation.
bool ClapPlugin::start_processing() {
    return _active;
}

void ClapPlugin::stop_processing() {}

void ClapPlugin::reset() {
    const sys::RoundingModeGuard guard;
    _dsp.reset();
}

void ClapPlugin::on_main_thread() {
    // The clock of a host without timers: each callback asks for the next while the editor
    // exists. A host that calls back from inside request_callback is not followed down.
    if (!_gui_created || _timer_id != clap::invalid_id || _in_main_callback) {
        return;
    }
    _in_main_callback = true;
    run_editor();
    _host.request_callback();
    _in_main_callback = false;
}

// ---------------------------------------------------------------- processing

void ClapPlugin::silence(const clap::Process& process) {
    // Called when process() has no usable stereo pair, so it clears whichever output channels do
    // exist, on all ports, instead of leaving old samples in them.
    if (process.audio_outputs == nullptr) {
        return;
    }
    for (std::uint32_t p = 0; p < process.audio_outputs_count; ++p) {
        const clap::AudioBuffer& buffer = process.audio_outputs[p];
        for (std::uint32_t c = 0; c < buffer.channel_count; ++c) {
            if (float* out = channel_of(buffer, c)) {
                std::fill(out, out + process.frames_count, 0.0f);
            }
        }
    }
}

bool ClapPlugin::find_buffers(const clap::Process& process, Buffers& buffers) {
    // Cleared before the early return, so that is_audio_connected() reports no pin for a block
    // that comes without ports.
    _in_channels = 0;
    _out_channels = 0;
    if (process.audio_inputs_count == 0 || process.audio_outputs_count == 0 ||
        process.audio_inputs == nullptr || process.audio_outputs == nullptr) {
        return false;
    }
    const clap::AudioBuffer& in = process.audio_inputs[0];
    const clap::AudioBuffer& out = process.audio_outputs[0];
    _in_channels = std::min(in.channel_count, nbr_channels);
    _out_channels = std::min(out.channel_count, nbr_channels);
    // With one input channel, min(1, 1 - 1) picks channel 0 for both sides. With none, 0 - 1 wraps
    // to the largest unsigned value, min leaves c as it is, and channel_of() returns null because
    // c is not below a count of 0.
    for (std::uint32_t c = 0; c < nbr_channels; ++c) {
        // A mono input feeds both inputs; an output needs both channels (the port is stereo).
        buffers.in[c] = channel_of(in, std::min(c, _in_channels - 1));
        buffers.out[c] = channel_of(out, c);
    }
    return buffers.in[0] != nullptr && buffers.in[1] != nullptr && buffers.out[0] != nullptr &&
           buffers.out[1] != nullptr;
}

clap::ProcessStatus ClapPlugin::process(const clap::Process& process) {
    const sys::RoundingModeGuard guard;
    if (!_active) {
        return clap::process_status::error;
    }
    // The block's own transport is read before its events, so a transport event inside the block
    // can replace this tempo from its frame on.
    if (process.transport != nullptr) {
        read_transport(*process.transport);
    }
    Buffers buffers;
    const bool audio = process.frames_count > 0 && find_buffers(process, buffers);
    if (!audio) {
        silence(process);
    }
    const clap::InputEvents* in = process.in_events;
    // A list without its callbacks counts as empty, because the two lambdas below call in->get
    // without testing it.
    const std::uint32_t nbr_events =
        in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
    const auto time_of = [in](std::uint32_t i) {
        const clap::EventHeader* event = in->get(in, i);
        return event != nullptr ? event->time : 0;
    };
    const auto apply = [this, in](std::uint32_t i) {
        if (const clap::EventHeader* event = in->get(in, i)) {
            apply_event(*event);
        }
    };
    // The MIDI ports' block frame spans the host's block; it opens once the events of the
    // first frame are in, as a VST 2 host's MIDI arrives before its block.
    const auto run = [&](std::uint32_t first, std::uint32_t count) {
        if (first == 0) {
            _core.begin_block();
        }
        run_segment(buffers, first, count);
    };
    // A block without usable audio is walked with 0 frames instead of being skipped: its
    // parameter, tempo and MIDI events still have to be applied, and the output events below still
    // have to leave.
    walk_block_events(audio ? process.frames_count : 0, nbr_events, time_of, apply, run);
    if (audio) {
        _core.end_block();
    }
    write_output_events(process.out_events);
    return clap::process_status::proceed;
}

void ClapPlugin::run_segment(const Buffers& buffers, std::uint32_t first, std::uint32_t count) {
    // Passed on for each segment, since a transport event between two segments may have changed
    // the tempo.
    _core.pass_host_tempo();
    // A 512-frame block with one event at frame 100 runs as segments (0, 100) and (100, 412); the
    // second reads and writes from sample 100 of each channel.
    const float* inputs[nbr_channels] = {buffers.in[0] + first, buffers.in[1] + first};
    float* outputs[nbr_channels] = {buffers.out[0] + first, buffers.out[1] + first};
    _dsp.process_replacing(outputs, inputs, static_cast<int>(count), false);
}

void ClapPlugin::read_transport(const clap::EventTransport& transport) {
    // Like a VST 2 host's time info: without its tempo flag the tempo is not valid, and a bad
    // tempo is refused where every segment's tempo is passed on (pass_host_tempo).
    if ((transport.flags & clap::transport_flag::has_tempo) == 0) {
        // The last tempo and _gives_tempo stay as they are: a transport without a tempo does not
        // take back an earlier one.
        return;
    }
    _host_tempo = transport.tempo;
    _gives_tempo.store(true, std::memory_order_relaxed);
}

void ClapPlugin::apply_event(const clap::EventHeader& event) {
    // Type numbers have a meaning only within their space; an event from another space could carry
    // the same number for something else.
    if (event.space_id != clap::core_event_space) {
        return;
    }
    switch (event.type) {
    case clap::event_type::param_value: {
        // Each case compares the size in the header with the full struct before it reads past the
        // header, because a shorter event does not hold the fields the cast would reach.
        if (event.size < sizeof(clap::EventParamValue)) {
            return;
        }
        const auto& change = reinterpret_cast<const clap::EventParamValue&>(event);
        // Gives -1 for an unknown id, and for any id while the parameters are hidden; the event is
        // then ignored.
        const int index = _params->find(change.param_id);
        if (index >= 0) {
            // The core brings NaN and values outside the range into it. The host knows what
            // it set; a value it could not set is not told back.
            _core.set_param(index, _params->to_normalized(index, change.value), priority::host);
            // Reads back the value the parameter really has after set_param(), so
            // write_output_events() finds no difference and does not echo the host's own
            // automation.
            mark_told(index);
        }
        return;
    }
    case clap::event_type::transport:
        if (event.size >= sizeof(clap::EventTransport)) {
            read_transport(reinterpret_cast<const clap::EventTransport&>(event));
        }
        return;
    case clap::event_type::midi:
        if (event.size >= sizeof(clap::EventMidi) && _has_midi) {
            const auto& midi = reinterpret_cast<const clap::EventMidi&>(event);
            // The event's time goes along so that the message keeps its frame within the block.
            _host_midi.use_input().decode(event.time, midi.data, sizeof(midi.data));
        }
        return;
    default:
        return;
    }
}

void ClapPlugin::write_output_events(const clap::OutputEvents* out) {
    // Without an output list nothing is taken out: echoes and gestures stay queued, and changed
    // values still differ from _told at the next call.
    if (out == nullptr || out->try_push == nullptr) {
        return;
    }
    write_midi_echoes(*out);
    // Must come before the loop: the drained editor changes are marked as told, so the loop does
    // not send them a second time as changes not to be recorded.
    _gestures.drain(*out, [this](clap::Id id) { mark_told(static_cast<int>(id)); });
    // What changed inside the effect otherwise (MIDI, a program, the host tempo) is told
    // without being recorded.
    for (int i = 0; i < _nbr_param; ++i) {
        // Read once, then compared, sent and stored from this copy. If another thread changes the
        // parameter meanwhile, _told holds the older value and the next pass sends the newer one.
        const float norm = _dsp.use_param(i)->norm;
        if (norm == _told[static_cast<std::size_t>(i)]) {
            continue;
        }
        clap::EventParamValue event{};
        event.header = {sizeof(event), 0, clap::core_event_space, clap::event_type::param_value,
                        clap::event_flag::dont_record};
        event.param_id = static_cast<clap::Id>(i);
        // CLAP reads -1 in these four fields as a wildcard, so the event addresses the parameter
        // as a whole and not a single voice.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = _params->to_plain(i, norm);
        // _told is updated only after a successful push. If the push fails at parameter 5, that
        // one and those after it still differ from _told and are sent by a later process() or
        // flush().
        if (!out->try_push(out, &event.header)) {
            return; // told at the next chance
        }
        _told[static_cast<std::size_t>(i)] = norm;
    }
}

void ClapPlugin::mark_told(int index) {
    _told[static_cast<std::size_t>(index)] = _dsp.use_param(index)->norm;
}

void ClapPlugin::write_midi_echoes(const clap::OutputEvents& out) {
    MidiPacket packet;
    while (_host_midi.use_output().pop(packet)) {
        clap::EventMidi event{};
        // Sent after the block has run, with time 0 like the value events, so these events stay in
        // the time order CLAP asks of the list.
        event.header = {sizeof(event), 0, clap::core_event_space, clap::event_type::midi, 0};
        event.port_index = 0;
        event.data[0] = packet.status;
        event.data[1] = packet.data1;
        event.data[2] = packet.data2;
        if (!out.try_push(&out, &event.header)) {
            return; // the host's list is full: the rest of the echoes is dropped
        }
    }
}

void ClapPlugin::mark_all_told() {
    for (int i = 0; i < _nbr_param; ++i) {
        mark_told(i);
    }
}

bool ClapPlugin::is_audio_connected(bool input, int group, int pin) const {
    // The counts are those of the host's buffers, at most 2. With a mono input, pin 1 is reported
    // as not connected although it is fed from channel 0.
    const std::uint32_t channels = input ? _in_channels : _out_channels;
    return group == 0 && pin >= 0 && static_cast<std::uint32_t>(pin) < channels;
}

void ClapPlugin::flush(const clap::InputEvents* in, const clap::OutputEvents* out) {
    // There is no audio to cut here, so the events apply in list order whatever their times.
    // _active is not tested: the host may flush while the plug-in is inactive.
    const sys::RoundingModeGuard guard;
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t nbr_events = in->size(in);
        for (std::uint32_t i = 0; i < nbr_events; ++i) {
            if (const clap::EventHeader* event = in->get(in, i)) {
                apply_event(*event);
            }
        }
    }
    write_output_events(out);
}

// ---------------------------------------------------------------- audio ports

std::uint32_t ClapPlugin::count_audio_ports(bool /*is_input*/) {
    return 1;
}

bool ClapPlugin::get_audio_port(std::uint32_t index, bool is_input, clap::AudioPortInfo& info) {
    if (index != 0) {
        return false;
    }
    std::memset(&info, 0, sizeof(info));
    info.id = main_port_id;
    copy_text_bounded(info.name, static_cast<int>(clap::name_size), is_input ? "Input" : "Output");
    info.flags = clap::audio_port_flag::is_main;
    info.channel_count = nbr_channels;
    info.port_type = clap::port_stereo;
    // Pairs the input with the output port of the same id. The host may then pass the same memory
    // for both, so process_replacing() has to cope with input and output that overlap.
    info.in_place_pair = main_port_id;
    return true;
}

// ---------------------------------------------------------------- note ports

std::uint32_t ClapPlugin::count_note_ports(bool /*is_input*/) const {
    return _has_midi ? 1 : 0;
}

bool ClapPlugin::get_note_port(std::uint32_t index, bool is_input, clap::NotePortInfo& info) const {
    // Without MIDI the count is 0, so every index is refused.
    if (index >= count_note_ports(is_input)) {
        return false;
    }
    std::memset(&info, 0, sizeof(info));
    info.id = main_port_id;
    // MIDI is the only dialect offered because apply_event() handles notes in no other form;
    // CLAP's own note events fall to its default case.
    info.supported_dialects = clap::note_dialect::midi;
    info.preferred_dialect = clap::note_dialect::midi;
    copy_text_bounded(info.name, static_cast<int>(clap::name_size),
                      is_input ? "MIDI In" : "MIDI Out");
    return true;
}

// ---------------------------------------------------------------- command path

void ClapPlugin::tell_host(int index, float value) {
    // The gesture carries the natural value, the form in which the host sees parameters. The flush
    // request matters while the host is not processing, when no block would come to carry the
    // change out.
    _gestures.report(static_cast<clap::Id>(index), _params->to_plain(index, value));
    _host.request_flush();
}

void ClapPlugin::tempo_passed(float tempo) {
    if (_editor != nullptr) {
        _editor->set_pending_tempo(tempo);
    }
}

void ClapPlugin::end_gestures() {
    // Tested first because this runs at each tick of the editor's clock; at 16 ms the host would
    // otherwise be asked for a flush about 60 times a second.
    if (!_gestures.has_open()) {
        return;
    }
    // Which gestures are over is decided by the core's priority rules, asked per parameter; no
    // time is kept here.
    _gestures.end_expired([this](clap::Id id) {
        return _core.can_take(static_cast<int>(id), priority::gesture_end_test);
    });
    _host.request_flush();
}

// ---------------------------------------------------------------- state

bool ClapPlugin::save_state(const clap::OStream* stream) {
    // The bytes are built while the bank is held and written to the stream afterwards, so that a
    // slow stream does not keep others from the bank.
    const std::vector<std::uint8_t> chunk =
        _core.use_programs().with_bank([this](BankManager& bank, std::atomic<int>&) {
            ProgramSlot& current = bank.use_program(0);
            // Brings program 0 up to date with the DSP object first; the stored slot alone could
            // miss changes made since it was last written.
            ProgramStore::refresh(current, _dsp);
            std::vector<std::uint8_t> bytes(current.get_size());
            current.write(bytes.data());
            return bytes;
        });
    return write_whole_stream(stream, chunk.data(), chunk.size());
}

bool ClapPlugin::load_state(const clap::IStream* stream) {
    const sys::RoundingModeGuard guard;
    const auto chunk = read_whole_stream(stream, max_state_size);
    if (!chunk) {
        return false;
    }
    // The record is read into a copy, which is how a failed read leaves the current program as it
    // was.
    ProgramSlot program = _core.use_programs().get_copy(0);
    // Read as a VST 2 preset chunk is read: a malformed record changes nothing.
    if (program.read_record(chunk->data(), chunk->size()) != 0) {
        return false;
    }
    _core.load_program(program, priority::program, true, false);
    // Asks the host to read the values again. _told is left alone, so changed values also leave as
    // events with the next output.
    _host.rescan_params(clap::param_rescan::values);
    return true;
}

// ---------------------------------------------------------------- gui

const char* ClapPlugin::get_gui_api() const {
    return _editor != nullptr ? _editor->get_api() : nullptr;
}

bool ClapPlugin::is_gui_api_supported(const char* api, bool is_floating) const {
    // has_editor() comes first because get_gui_api() returns null without a shell, and strcmp must
    // not receive null.
    return has_editor() && !is_floating && api != nullptr && std::strcmp(api, get_gui_api()) == 0;
}

bool ClapPlugin::create_gui(const char* api, bool is_floating) {
    if (_gui_created || !is_gui_api_supported(api, is_floating)) {
        return false;
    }
    // Set before the clock starts, since on_main_thread() tests it and a host may call back from
    // inside request_callback(). The window opens only in set_gui_parent(), so the shell's
    // run_events() has to accept calls before that.
    _gui_created = true;
    start_editor_clock();
    return true;
}

void ClapPlugin::destroy_gui() {
    if (!_gui_created) {
        return;
    }
    const sys::RoundingModeGuard guard;
    // Closed before the gestures are ended, so that the editor cannot begin a new one after
    // end_all().
    _editor->close();
    stop_editor_clock();
    // The host is never left inside a gesture the editor began.
    if (_gestures.has_open()) {
        _gestures.end_all();
        _host.request_flush();
    }
    _gui_created = false;
}

bool ClapPlugin::get_gui_size(std::uint32_t& width, std::uint32_t& height) {
    if (!_gui_created) {
        return false;
    }
    std::int32_t w = 0;
    std::int32_t h = 0;
    _core.use_gui()->get_size(w, h);
    // A negative size becomes 0; cast directly, -1 would turn into 4294967295.
    width = static_cast<std::uint32_t>(std::max(w, 0));
    height = static_cast<std::uint32_t>(std::max(h, 0));
    return true;
}

bool ClapPlugin::set_gui_scale(double scale) {
    if (!_gui_created || !std::isfinite(scale) || scale <= 0.0) {
        return false;
    }
    const sys::RoundingModeGuard guard;
    _core.use_gui()->set_scale(scale);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Only an open editor asks for a new size; before that the host can ask through
    // get_gui_size(), which already gives the scaled one.
    if (_editor->is_open() && get_gui_size(width, height)) {
        _host.request_resize(width, height);
    }
    return true;
}

bool ClapPlugin::set_gui_parent(const clap::Window& window) {
    if (!_gui_created || _editor->is_open()) {
        return false;
    }
    const sys::RoundingModeGuard guard;
    if (!_editor->open(window)) {
        return false;
    }
    _watched_fd = _editor->get_event_fd();
    // Setting -1 after a refusal keeps on_fd() and stop_editor_clock() from acting on a descriptor
    // the host does not watch.
    if (_watched_fd >= 0 && !_host.register_fd(_watched_fd, clap::posix_fd_flag::read)) {
        _watched_fd = -1; // the timer alone runs the editor
    }
    return true;
}

void ClapPlugin::start_editor_clock() {
    if (!_host.register_timer(timer_period_ms, _timer_id)) {
        // The invalid id is how on_main_thread() knows that it has to keep the clock going itself.
        _timer_id = clap::invalid_id;
        _host.request_callback();
    }
}

void ClapPlugin::stop_editor_clock() {
    // Both marks are cleared after use, so a second call does nothing and a late on_timer() or
    // on_fd() matches nothing.
    if (_watched_fd >= 0) {
        _host.unregister_fd(_watched_fd);
        _watched_fd = -1;
    }
    if (_timer_id != clap::invalid_id) {
        _host.unregister_timer(_timer_id);
        _timer_id = clap::invalid_id;
    }
}

void ClapPlugin::on_timer(clap::Id timer_id) {
    // The second test matters when no timer is registered: an invalid id from the host would then
    // equal _timer_id.
    if (timer_id == _timer_id && _timer_id != clap::invalid_id) {
        run_editor();
    }
}

void ClapPlugin::run_editor() {
    // Events come first, so that a change made in this pass has reached tell_host() before the
    // gestures are checked for their end.
    _editor->run_events();
    end_gestures();
}

void ClapPlugin::on_fd(int fd, std::uint32_t /*flags*/) {
    if (fd == _watched_fd && _watched_fd >= 0) {
        // Only the editor's events run here; ending gestures stays with the timer or the callback
        // chain.
        _editor->run_events();
    }
}

} // namespace plugkit
