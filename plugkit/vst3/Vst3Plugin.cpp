/*
 * Runs the effect under a VST 3 host. A processing call collects the block's parameter points,
 * renders the audio between them and applies each at its offset, so audio and changes interleave
 * in sample order. Changes reported from inside the effect come back through tell_host, which
 * picks the route to the host by comparing the calling thread with the one recorded for the
 * running block. init must come before process and get_normalized, because both look ids up in the
 * parameter list it creates.
 */
#include "plugkit/vst3/Vst3Plugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/midi/MidiPacket.h"
#include "plugkit/vst3/Vst3Interfaces.h"
#include "plugkit/vst3/Vst3MidiTranslation.h"
#include "plugkit/vst3/Vst3ViewPlatform.h"
#include "sys/ModulePath.h"
#include "widgetry/window/WindowInterface.h"

#include <algorithm>
#include <cmath>

namespace plugkit {

namespace {

using vst3::Vst3ParamList;

// Until the host's set-up says otherwise.
constexpr float default_rate = 44100.0f;

} // namespace

// ---------------------------------------------------------------- life

Vst3Plugin::Vst3Plugin(FrontEndParts parts, const vst3::ViewPlatformRecipe* platform)
    : Vst3Plugin(std::move(parts), platform, parts.midi_receiver != nullptr) {}

// The parts arrive here by reference, so the delegating constructor can still test midi_receiver;
// they are moved from only when _core is initialized.
Vst3Plugin::Vst3Plugin(FrontEndParts&& parts, const vst3::ViewPlatformRecipe* platform,
                       bool has_midi)
    : _core(std::move(parts), *this, has_midi ? &_host_midi : nullptr),
      _midi_values(Vst3ParamList::nbr_midi_params), _gestures(_core.get_nbr_param()) {
    if (MidiMgr* midi = _core.use_midi_mgr()) {
        _host_midi.attach(*midi);
    }
    if (GuiInterface* gui = _core.use_gui(); gui != nullptr && platform != nullptr) {
        // release() ends the smart pointer's ownership: nothing in this class deletes the window
        // afterwards.
        gui->set_window(platform->make_window(_core.get_identity()).release());
    }
}

Vst3Plugin::~Vst3Plugin() {
    _core.shut_down();
}

void Vst3Plugin::init() {
    // As the VST 2 module starts: defaults, then program 0; the host's rate comes later.
    const ProgramSlot program = _core.use_programs().get_copy(0);
    _core.start_up(program, default_rate, [] {});
    _params = std::make_unique<Vst3ParamList>(_core.use_dsp(), _core.use_param_reorder(),
                                              _core.hides_params());
    // The controller parameters are the last entries of the list, so slot i is entry count -
    // nbr_midi_params + i. Their defaults are stored so that get_normalized has an answer before
    // any point arrives.
    for (int i = 0; i < Vst3ParamList::nbr_midi_params; ++i) {
        vst3::ParameterInfo info{};
        _params->fill_info(_params->get_count() - Vst3ParamList::nbr_midi_params + i, info);
        _midi_values[static_cast<std::size_t>(i)].store(
            static_cast<float>(info.default_normalized_value));
    }
}

bool Vst3Plugin::set_sample_rate(double rate) {
    // The finite test is needed for NaN, which would pass the comparison with zero.
    if (!std::isfinite(rate) || rate <= 0.0) {
        return false;
    }
    return _core.set_sample_rate(static_cast<float>(rate));
}

void Vst3Plugin::reset() {
    _core.use_dsp().reset();
}

void Vst3Plugin::set_component_handler(vst3::ComponentHandlerInterface* handler) {
    // Open gestures are ended on the old handler before it is replaced, since that is the one they
    // were begun on. Setting the same handler again leaves them running.
    if (handler != _handler) {
        _gestures.end_all(_handler);
    }
    _handler = handler;
}

std::string Vst3Plugin::get_bundle_path() const {
    // The binary lies in <bundle>/Contents/<platform>/.
    std::string path = sys::get_module_file_name();
    // Three cuts remove the file name, the platform folder and Contents:
    // /p/A.vst3/Contents/linux/A.so becomes /p/A.vst3. A path with too few separators gives an
    // empty string.
    for (int level = 0; level < 3; ++level) {
        const std::size_t cut = path.find_last_of("/\\");
        if (cut == std::string::npos) {
            return {};
        }
        path.resize(cut);
    }
    return path;
}

// ---------------------------------------------------------------- processing

void Vst3Plugin::process(vst3::ProcessData& data) {
    const std::int32_t frames = std::max(data.num_samples, 0);
    // Recorded before anything can call tell_host. Relaxed order is enough, because a thread only
    // asks whether the stored id is its own.
    _process_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    _out_changes = data.output_parameter_changes;
    _out_events = data.output_events;
    _offset = 0;
    read_context(data.process_context);
    _points.gather(data.input_parameter_changes, frames);
    // A block without frames or usable outputs still applies its points below; only the rendering
    // and the core's block calls are skipped.
    const bool has_audio = frames > 0 && take_buffers(data);
    if (has_audio) {
        _core.pass_host_tempo();
        _core.begin_block();
    }
    std::int32_t done = 0;
    // For 64 frames with points at 0, 16 and 16, the first is applied at once, frames 0 to 16 are
    // rendered, both points at 16 are applied without an empty render between them, and the rest
    // runs from 16 to 64.
    for (int i = 0; i < _points.size(); ++i) {
        const vst3::ParamPoint& point = _points[i];
        if (has_audio && point.offset > done) {
            render(done, point.offset);
            done = point.offset;
        }
        _offset = point.offset;
        apply_point(point);
        // Written after each point, so that the echoes it caused carry its offset and not a later
        // one.
        write_echoes(point.offset);
    }
    if (has_audio && done < frames) {
        render(done, frames);
    }
    if (has_audio) {
        _core.end_block();
    }
    // Collects what is still waiting, at the last frame of the block, or at 0 when the block is
    // empty.
    write_echoes(std::max(frames - 1, 0));
    // The host's lists belong to this call only. The default thread id equals no running thread,
    // so later changes take the gesture route.
    _out_changes = nullptr;
    _out_events = nullptr;
    _process_thread.store(std::thread::id(), std::memory_order_relaxed);
}

void Vst3Plugin::read_context(const vst3::ProcessContext* context) {
    // Without a valid tempo the last one received stays in use.
    if (context == nullptr || (context->state & vst3::context_state::tempo_valid) == 0) {
        return;
    }
    // Like a VST 2 host's time info with its tempo flag: a bad tempo is refused where every
    // block's tempo is passed on (the core's pass_host_tempo).
    _host_tempo = context->tempo;
    _gives_tempo.store(true, std::memory_order_relaxed);
}

bool Vst3Plugin::take_buffers(vst3::ProcessData& data) {
    const auto channels = [](const vst3::AudioBusBuffers* bus, std::int32_t count,
                             std::array<float*, max_channels>& out) {
        out.fill(nullptr);
        // Only the first bus is looked at. It needs at least two channels; further ones are
        // ignored.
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
        // The outputs must be zeroed before the inputs are pointed at them, or the effect would
        // process whatever the host left there.
        _in = _out;
    }
    return true;
}

void Vst3Plugin::render(std::int32_t start, std::int32_t end) {
    // The block's own pointers stay at its start, so each stretch is offset from frame 0 and not
    // from the previous stretch.
    for (std::size_t c = 0; c < max_channels; ++c) {
        _in_at[c] = _in[c] + start;
        _out_at[c] = _out[c] + start;
    }
    _core.use_dsp().process_replacing(_out_at.data(), _in_at.data(), end - start, false);
}

void Vst3Plugin::apply_point(const vst3::ParamPoint& point) {
    if (const auto index = _params->find_effect_param(point.id)) {
        _core.set_param(*index, static_cast<float>(point.value), priority::host);
        return;
    }
    if (const auto midi = Vst3ParamList::find_midi_param(point.id)) {
        // Kept for get_normalized, which may read it from another thread; hence the atomic.
        _midi_values[midi->slot].store(static_cast<float>(vst3::limit_normalized(point.value, 0.0)),
                                       std::memory_order_relaxed);
        const vst3::MidiBytes message = vst3::controller_to_midi(*midi, point.value);
        // Decoding may change effect parameters, which then reach tell_host on this thread while
        // _offset holds this point's offset.
        _host_midi.use_input().decode(point.offset, message.bytes.data(), message.size);
    }
}

void Vst3Plugin::write_echoes(std::int32_t offset) {
    MidiPacket packet;
    // Each pop takes a packet off the bounded queue: the loop ends.
    while (_host_midi.use_output().pop(packet)) {
        if (_out_events == nullptr) {
            continue; // the host takes no events: the echoes are dropped
        }
        if (auto event = vst3::midi_to_cc_out(packet.status, packet.data1, packet.data2, offset)) {
            _out_events->add_event(&*event);
        }
    }
}

bool Vst3Plugin::is_audio_connected(bool input, int pin) const {
    if (pin < 0 || pin >= max_channels) {
        return false;
    }
    // The input is answered from the flag and not from the pointers, because _in also points at
    // real buffers when silence stands in for a missing input.
    return input ? _in_given : _out[static_cast<std::size_t>(pin)] != nullptr;
}

vst3::ParamValue Vst3Plugin::get_normalized(vst3::ParamId id) {
    if (const auto index = _params->find_effect_param(id)) {
        return _core.use_dsp().use_param(*index)->norm;
    }
    if (const auto midi = Vst3ParamList::find_midi_param(id)) {
        return _midi_values[midi->slot].load(std::memory_order_relaxed);
    }
    return 0.0;
}

// ---------------------------------------------------------------- telling the host

bool Vst3Plugin::is_audio_thread() const {
    return _process_thread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void Vst3Plugin::tell_host(int index, float value) {
    const auto id = static_cast<vst3::ParamId>(index);
    if (is_audio_thread()) {
        // A MIDI change inside the block: the host hears it as the processor's own point.
        if (_out_changes != nullptr) {
            std::int32_t queue_index = 0;
            std::int32_t point_index = 0;
            if (auto* queue = _out_changes->add_parameter_data(&id, &queue_index)) {
                queue->add_point(_offset, value, &point_index);
            }
        }
        return;
    }
    _gestures.edit(_handler, id, value);
}

void Vst3Plugin::tempo_passed(float tempo) {
    _pending_tempo.store(tempo, std::memory_order_relaxed);
    // The release store pairs with the acquire exchange in editor_tick: whoever sees the flag also
    // sees the tempo stored before it. Several tempos between two ticks collapse into the latest.
    _tempo_pending.store(true, std::memory_order_release);
}

void Vst3Plugin::editor_tick() {
    if (_tempo_pending.exchange(false, std::memory_order_acquire)) {
        if (GuiInterface* gui = _core.use_gui()) {
            gui->tempo_changed(_pending_tempo.load(std::memory_order_relaxed));
        }
    }
    _gestures.end_expired(_handler, [this](vst3::ParamId id) {
        return _core.can_take(static_cast<int>(id), priority::gesture_end_test);
    });
}

void Vst3Plugin::editor_closed() {
    _gestures.end_all(_handler);
}

// ---------------------------------------------------------------- state

std::vector<std::uint8_t> Vst3Plugin::get_state_chunk() {
    return _core.use_programs().with_bank([this](BankManager& bank, std::atomic<int>&) {
        ProgramSlot& current = bank.use_program(0);
        // The record is refreshed from the DSP object before it is measured and written, so it
        // holds the values in use and not those last loaded.
        ProgramStore::refresh(current, _core.use_dsp());
        std::vector<std::uint8_t> chunk(current.get_size());
        current.write(chunk.data());
        return chunk;
    });
}

bool Vst3Plugin::set_state_chunk(const std::uint8_t* data, std::size_t size) {
    // The record is read into a copy, so a failed read leaves the current program as it was.
    ProgramSlot program = _core.use_programs().get_copy(0);
    if (program.read_record(data, size) != 0) {
        return false;
    }
    _core.load_program(program, priority::program, true, false);
    return true;
}

} // namespace plugkit
