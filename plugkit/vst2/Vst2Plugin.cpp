/*
 * Translates host calls into work on the DSP object, the program bank and the core, and reports
 * changes back to the host. Parameter indices are converted at this border: host indices on the
 * way in, internal ones before a host call. Bank contents are read and changed inside with_bank,
 * and a newly selected or loaded program then reaches the core through load_current_program. Audio
 * calls are checked first and then bracketed by the core's begin_block and end_block. Module
 * assembly calls init before start, so the gesture list and the chunk flag are set before the core
 * restores its state.
 */
#include "plugkit/vst2/Vst2Plugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/HostGuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/vst2/midi/Vst2MidiDevSelComp.h"
#include "widgetry/window/WindowInterface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace plugkit {

using namespace vst2;

namespace {

constexpr int param_text_len = text_len::param_text;
// Pin pairs: pins 0 and 1 of a group; a group has one or two.
constexpr int max_pins_per_group = 2;
// Marks an absent pin. Real channels count from 0, so -1 cannot collide with one.
constexpr int no_channel = -1;

std::string to_lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Rounds to the nearest whole number, halves upwards.
long long round_half_up(double value) {
    // Using floor rather than a cast treats negative values the same way: 2.5 gives 3 and -2.5
    // gives -2.
    return static_cast<long long>(std::floor(value + 0.5));
}

} // namespace

// ---------------------------------------------------------------- life

namespace {

// Without a receiver there is no MIDI component, and the null pointer is what the constructor and
// process_events test for.
std::unique_ptr<Vst2MidiDevSelComp> make_host_midi(MidiReceiverInterface* receiver) {
    return receiver != nullptr ? std::make_unique<Vst2MidiDevSelComp>() : nullptr;
}

} // namespace

// The base class is initialised before the members, so count_visible_params reads dsp, and rejects
// a null one, before dsp is moved into the core. From then on the DSP object is reached through
// _dsp, a reference into the core.
Vst2Plugin::Vst2Plugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
                       std::unique_ptr<GuiInterface> gui, MidiReceiverInterface* midi_receiver,
                       const BankManager& bank, std::int32_t unique_id,
                       std::unique_ptr<BkgThreadHandlerInterface> worker)
    : Vst2Dispatcher(callback, bank.get_nbr_programs(), count_visible_params(dsp.get())),
      _midi_host_comp(make_host_midi(midi_receiver)),
      _core({std::move(dsp), std::move(gui), midi_receiver, bank, std::move(worker)}, *this,
            _midi_host_comp.get()),
      _dsp(_core.use_dsp()), _midi_receiver(midi_receiver), _nbr_param(_dsp.get_nbr_param()),
      _hide_params(_core.hides_params()), _bank_buffer(bank),
      _gestures(std::make_unique<GestureList>(use_host())) {
    // The channel counts come from the same pass that builds the pin maps, so the counts declared
    // to the host and the channels in the maps agree. has_valid_channels relies on these counts
    // too.
    _nbr_inputs = map_pins(_dsp, true, _in_pins);
    _nbr_outputs = map_pins(_dsp, false, _out_pins);
    set_nbr_inputs(_nbr_inputs);
    set_nbr_outputs(_nbr_outputs);
    set_flag(effect_flag::can_replacing, true);
    set_flag(effect_flag::can_mono, _dsp.get_info_double(info_key::can_mono) != 0.0);

    if (_midi_host_comp != nullptr) {
        _midi_host_comp->set_plugin(this);
    }

    set_flag(effect_flag::is_synth, get_plug_category() == PlugCategory::synth);
    set_unique_id(unique_id);
}

Vst2Plugin::~Vst2Plugin() {
    // Stops the core while this class's members still exist. The members of a derived class are
    // already gone here, so a class whose jobs use its own members has to shut the core down in
    // its own destructor.
    _core.shut_down();
    // The editor shell shows the editor object: it goes before the core's parts.
    set_editor(nullptr);
}

// Static because it runs for the base class's constructor argument, before the members exist.
// Hidden parameters are declared to the host as a count of 0, while _nbr_param keeps the real
// number.
std::int32_t Vst2Plugin::count_visible_params(const DspInterface* dsp) {
    if (dsp == nullptr) {
        throw std::invalid_argument("plugkit::Vst2Plugin::Vst2Plugin(): no DSP object.");
    }
    return dsp->get_info_double(info_key::hide_parameters) != 0.0 ? 0 : dsp->get_nbr_param();
}

// Numbers the channels consecutively across the groups and returns how many there are. Groups of
// 2, 1 and 0 pins give the pairs (0, 1), (2, -1) and (-1, -1) and the result 3. Pins beyond the
// second of a group get no channel.
int Vst2Plugin::map_pins(DspInterface& dsp, bool inputs, PinMap& map) {
    const int nbr_groups = inputs ? dsp.get_nbr_in_groups() : dsp.get_nbr_out_groups();
    int channel = 0;
    map.clear();
    for (int g = 0; g < nbr_groups; ++g) {
        const PinGroup& group = inputs ? dsp.use_in_group(g) : dsp.use_out_group(g);
        const int nbr_pins = std::min(group.get_nbr_pins(), max_pins_per_group);
        std::pair<int, int> pins{no_channel, no_channel};
        if (nbr_pins > 0) {
            pins.first = channel++;
        }
        if (nbr_pins > 1) {
            pins.second = channel++;
        }
        map.push_back(pins);
    }
    return channel;
}

void Vst2Plugin::init() {
    // The list is sized for the internal parameter count, not the visible one, since tell_host
    // passes it internal indices.
    _gestures->reset(_nbr_param);
    _core.init([this] {
        // Extra data does not fit in plain parameter values, so its presence makes the host store
        // programs as chunks. Program 0 stands for the whole bank in this test.
        const bool has_extra =
            _core.use_programs().with_bank([](BankManager& bank, std::atomic<int>&) {
                return bank.use_program(0).get_extra_len() > 0;
            });
        set_flag(effect_flag::program_chunks,
                 _dsp.get_info_double(info_key::force_chunk_storage) != 0.0 || has_extra);
    });
}

void Vst2Plugin::start() {
    _core.restore();
}

// ---------------------------------------------------------------- command path

void Vst2Plugin::tell_host(int index, float value) {
    const int host_index = use_param_reorder().to_host(index);
    if (_gestures->begin(index)) {
        // The gesture joins the list only once the host knows it began, so the end pass can
        // never send its end first.
        use_host().begin_edit(host_index);
        _gestures->add_open(index, host_index);
    }
    use_host().automate(host_index, value);
    // With no editor object, the host is asked to refresh its own display of the parameters.
    if (use_gui() == nullptr) {
        use_host().update_display();
    }
}

// Sends the bare value, with no edit gesture around it, in contrast to tell_host.
void Vst2Plugin::tell_host_program_value(int index, float value) {
    if (use_host().is_present()) {
        use_host().automate(use_param_reorder().to_host(index), value);
    }
}

void Vst2Plugin::program_loaded() {
    use_host().update_display();
}

void Vst2Plugin::tempo_passed(float tempo) {
    if (use_gui() != nullptr) {
        send_tempo_to_editor(tempo);
    }
}

void Vst2Plugin::end_gestures() {
    // The list outlives the adapter when the worker is abandoned inside a host call: nothing
    // of this object is touched once the pass has begun its first host call.
    _gestures->end_expired([this](int i) { return _core.can_take(i, priority::gesture_end_test); });
}

// Leaves _gestures null, so tell_host and end_gestures must not be called on this object
// afterwards. The list is marked as abandoned before its ownership passes to the caller.
std::unique_ptr<GestureList> Vst2Plugin::abandon_gestures() {
    _gestures->abandon();
    return std::move(_gestures);
}

// ---------------------------------------------------------------- programs and chunks

ProgramSlot Vst2Plugin::get_program_copy(int index) {
    return _core.use_programs().get_copy(index);
}

// Works on a copy of the slot, so the core applies the program outside with_bank.
void Vst2Plugin::load_current_program() {
    const ProgramSlot program = get_program_copy(_core.use_programs().get_current());
    _core.load_program(program, priority::program, true, false);
}

void Vst2Plugin::set_program(std::int32_t program) {
    // When select refuses the index, nothing is loaded and the sound stays as it is.
    if (_core.use_programs().select(program)) {
        load_current_program();
    }
}

void Vst2Plugin::set_program_name(const char* name) {
    _core.use_programs().with_bank([name](BankManager& bank, std::atomic<int>& current) {
        bank.use_program(current).set_name(name);
    });
    // The DSP object is told the name after with_bank has returned, so its code does not run
    // inside the bank access.
    _dsp.set_program_name(name);
}

void Vst2Plugin::get_program_name(char* name) {
    _core.use_programs().with_bank([name](BankManager& bank, std::atomic<int>& current) {
        // The host supplies a buffer of fixed size, so a longer name is cut to fit.
        copy_text_bounded(name, text_len::program_name,
                          bank.use_program(current).get_name().c_str());
    });
}

bool Vst2Plugin::get_program_name_indexed(std::int32_t /*category*/, std::int32_t index,
                                          char* text) {
    // An index outside the bank returns false and leaves the host's text untouched.
    return _core.use_programs().with_bank([index, text](BankManager& bank, std::atomic<int>&) {
        if (index < 0 || index >= bank.get_nbr_programs()) {
            return false;
        }
        copy_text_bounded(text, text_len::program_name_indexed,
                          bank.use_program(index).get_name().c_str());
        return true;
    });
}

// Copies the current program over the destination slot. A destination outside 0 to the program
// count minus one returns false and changes nothing.
bool Vst2Plugin::copy_program(std::int32_t destination) {
    return _core.use_programs().with_bank(
        [destination](BankManager& bank, std::atomic<int>& current) {
            if (destination < 0 || destination >= bank.get_nbr_programs()) {
                return false;
            }
            bank.use_program(destination).copy_content_from(bank.use_program(current));
            return true;
        });
}

// Hands the host a pointer into _chunk rather than a copy. That pointer holds until the next
// get_chunk or until release_chunk_buffer, which suspend and resume call. With a size of 0, *data
// is not written.
std::int32_t Vst2Plugin::get_chunk(void** data, bool preset) {
    const std::size_t size = _core.use_programs().with_bank(
        [this, preset](BankManager& bank, std::atomic<int>& current) {
            ProgramSlot& program = bank.use_program(current);
            // The slot may lag behind the DSP object, so its values are brought up to date before
            // anything is serialized.
            ProgramStore::refresh(program, _dsp);
            const basic::SerializableInterface* source = &bank;
            if (preset) {
                // A preset request saves the current program alone. A bank request prefers the DSP
                // object's own serializer and otherwise saves the whole bank.
                source = &program;
            } else if (const auto* serializer = _dsp.use_chunk_serializer()) {
                source = serializer;
            }
            const std::size_t bytes = source->get_size();
            _chunk.resize(bytes);
            if (bytes > 0) {
                source->write(_chunk.data());
            }
            return bytes;
        });
    if (size > 0) {
        *data = _chunk.data();
    }
    return static_cast<std::int32_t>(size);
}

// Mirrors the choice in get_chunk: current program, the DSP object's serializer, or whole bank.
// The readers report success as 0, which is turned into read here. A failed read answers 0 without
// loading a program; a successful one ends in load_current_program, after the bank access is over.
std::int32_t Vst2Plugin::set_chunk(const void* data, std::size_t nbr_bytes, bool preset) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    basic::SerializableInterface* serializer = _dsp.use_chunk_serializer();
    ProgramStore& programs = _core.use_programs();
    bool read = false;
    if (preset) {
        read = programs.with_bank([&](BankManager& bank, std::atomic<int>& current) {
            return bank.use_program(current).read_record(bytes, nbr_bytes) == 0;
        });
    } else if (serializer != nullptr) {
        read = serializer->read(bytes) == 0;
        if (read) {
            // The serializer has filled the DSP object, so the current slot must take over those
            // values. Otherwise load_current_program below would put the slot's old values back.
            programs.with_bank([this](BankManager& bank, std::atomic<int>& current) {
                ProgramStore::refresh(bank.use_program(current), _dsp);
            });
        }
    } else {
        read = programs.with_bank([&](BankManager& bank, std::atomic<int>& current) {
            if (bank.read_chunk(bytes, nbr_bytes) != 0) {
                return false;
            }
            // A bank with fewer programs than the current index falls back to its first.
            if (current >= bank.get_nbr_programs()) {
                current = 0;
            }
            // The program count declared to the host follows the bank just read, which may hold
            // more or fewer programs than before.
            set_nbr_programs(bank.get_nbr_programs());
            return true;
        });
    }
    if (!read) {
        return 0;
    }
    load_current_program();
    return 1;
}

void Vst2Plugin::release_chunk_buffer() {
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity. A pointer handed out by get_chunk is invalid from here on.
    std::vector<std::uint8_t>().swap(_chunk);
}

// ---------------------------------------------------------------- parameters

NormalizedParamInterface& Vst2Plugin::use_host_param(std::int32_t host_index) {
    // There is no range check here: callers test the index with is_param_index first.
    return *_dsp.use_param(use_param_reorder().to_internal(host_index));
}

void Vst2Plugin::set_parameter(std::int32_t index, float value) {
    if (is_param_index(index)) {
        // set_param brings NaN and values outside 0..1 into range.
        _core.set_param(use_param_reorder().to_internal(index), value, priority::host);
    }
}

float Vst2Plugin::get_parameter(std::int32_t index) {
    // An index out of range answers 0 instead of reaching the parameter table.
    return is_param_index(index) ? use_host_param(index).norm : 0.0f;
}

void Vst2Plugin::get_param_label(std::int32_t index, char* text) {
    // For an index out of range the host's buffer is left as it was; the display and name methods
    // below do the same.
    if (is_param_index(index)) {
        use_host_param(index).get_unit(text, param_text_len);
    }
}

void Vst2Plugin::get_param_display(std::int32_t index, char* text) {
    if (is_param_index(index)) {
        NormalizedParamInterface& param = use_host_param(index);
        param.conv_nat_to_str(text, param_text_len, param.nat);
    }
}

void Vst2Plugin::get_param_name(std::int32_t index, char* text) {
    if (is_param_index(index)) {
        use_host_param(index).get_name(text, param_text_len);
    }
}

bool Vst2Plugin::can_be_automated(std::int32_t index) {
    // The limit comes from update_automation_level_limit and is inclusive: with a limit of 2,
    // levels 0 to 2 can be automated and level 3 cannot.
    return !is_param_index(index) || use_host_param(index).level <= _automation_level_limit;
}

bool Vst2Plugin::string_to_parameter(std::int32_t index, const char* text) {
    if (text == nullptr) {
        return true; // asks whether the conversion is supported
    }
    if (!is_param_index(index)) {
        return false;
    }
    // The text becomes a natural value and then a normalized one. A text that cannot be converted
    // leaves the parameter unchanged.
    const NormalizedParamInterface& param = use_host_param(index);
    bool ok = false;
    const double nat = param.conv_str_to_nat(text, ok);
    if (!ok) {
        return false;
    }
    // Passes the host index on unchanged, because set_parameter does the reordering itself;
    // converting here as well would hit the wrong parameter.
    set_parameter(index, param.conv_nat_to_norm(nat));
    return true;
}

bool Vst2Plugin::get_parameter_properties(std::int32_t index, ParameterProperties& props) {
    if (!is_param_index(index)) {
        return false;
    }
    const NormalizedParamInterface& param = use_host_param(index);
    // The host's structure may hold old contents, so the numeric fields are cleared before the
    // type decides which of them apply.
    props.step_float = props.small_step_float = props.large_step_float = 0.0f;
    props.flags = 0;
    props.min_integer = props.max_integer = props.step_integer = props.large_step_integer = 0;
    param.get_name(props.label, text_len::label);
    copy_text_bounded(props.short_label, text_len::short_label, props.label);
    std::memset(props.future, 0, sizeof(props.future));
    if (param.get_type() == NormalizedParamInterface::type_integer) {
        // The ends of the normalized range give the natural limits. A parameter may run downwards,
        // so they are sorted: 7 at norm 0 and 0 at norm 1 still give 0 to 7. A span of exactly 1
        // is reported as a switch, without limits.
        const long long a = round_half_up(param.conv_norm_to_nat(0.0f));
        const long long b = round_half_up(param.conv_norm_to_nat(1.0f));
        const long long lo = std::min(a, b);
        const long long hi = std::max(a, b);
        if (hi - lo == 1) {
            props.flags = param_flag::is_switch;
        } else {
            props.min_integer = static_cast<std::int32_t>(lo);
            props.max_integer = static_cast<std::int32_t>(hi);
            props.flags = param_flag::uses_integer_min_max;
        }
    } else {
        props.flags = param_flag::can_ramp;
    }
    return true;
}

// Finds the highest level whose parameters, together with those of the lower levels, still fit the
// number the host can automate. For a maximum of 100 and counts of 60, 30 and 20 on levels 0, 1
// and 2, the totals are 60, 90 and 110, so the limit becomes 1. An answer of 0 or less keeps the
// present limit.
void Vst2Plugin::update_automation_level_limit() {
    const std::int32_t max_automatable = use_host().get_num_automatable_parameters();
    if (max_automatable <= 0) {
        return;
    }
    // The map keeps the levels in ascending order, which the loop below needs in order to stop at
    // the first total that is too large.
    std::map<std::int32_t, int> count_per_level;
    for (int i = 0; i < _nbr_param; ++i) {
        ++count_per_level[_dsp.use_param(i)->level];
    }
    int total = 0;
    for (const auto& [level, count] : count_per_level) {
        total += count;
        if (total > max_automatable) {
            break;
        }
        _automation_level_limit = level;
    }
}

// ---------------------------------------------------------------- processing

bool Vst2Plugin::has_valid_channels(float** inputs, float** outputs, std::int32_t frames) const {
    if (frames <= 0 || inputs == nullptr || outputs == nullptr) {
        return false;
    }
    // With zero channels all_of is true, so a plug-in without inputs passes as long as the array
    // pointer itself is not null.
    const bool inputs_ok =
        std::all_of(inputs, inputs + _nbr_inputs, [](float* c) { return c != nullptr; });
    const bool outputs_ok =
        std::all_of(outputs, outputs + _nbr_outputs, [](float* c) { return c != nullptr; });
    return inputs_ok && outputs_ok;
}

void Vst2Plugin::process(float** inputs, float** outputs, std::int32_t frames) {
    process_block(inputs, outputs, frames, false);
}

void Vst2Plugin::process_replacing(float** inputs, float** outputs, std::int32_t frames) {
    process_block(inputs, outputs, frames, true);
}

void Vst2Plugin::process_block(float** inputs, float** outputs, std::int32_t frames,
                               bool replacing) {
    if (!has_valid_channels(inputs, outputs, frames)) {
        // Missing buffers: a replacing call still owes the host silence where it can write.
        if (replacing && outputs != nullptr && frames > 0) {
            for (int c = 0; c < _nbr_outputs; ++c) {
                if (outputs[c] != nullptr) {
                    std::fill(outputs[c], outputs[c] + frames, 0.0f);
                }
            }
        }
        // Returning here skips begin_block along with end_block, so the two stay paired, and a
        // pending bank change is left pending.
        return;
    }
    // A pending bank change is applied ahead of the audio, so this block is already rendered with
    // it.
    if (_bank_buffer.is_pending()) {
        _dsp.process_bank_change(_bank_buffer);
    }
    _core.pass_host_tempo();
    _core.begin_block();
    if (replacing) {
        // The DSP interface takes the outputs first, the reverse of the host's order.
        _dsp.process_replacing(outputs, inputs, frames, false);
    } else {
        _dsp.process_adding(outputs, inputs, frames, false);
    }
    _core.end_block();
}

std::int32_t Vst2Plugin::process_events(const vst2::Events& events) {
    // Without a MIDI component the events are dropped, and the host still gets 1.
    if (_midi_host_comp != nullptr) {
        _midi_host_comp->use_input().process_events(&events);
    }
    return 1;
}

void Vst2Plugin::send_events_to_host(Vst2Events* events) {
    if (events != nullptr) {
        use_host().process_events(*events);
    }
}

// ---------------------------------------------------------------- host set-up requests

void Vst2Plugin::set_sample_rate(float rate) {
    // A rate that is not a finite positive number is ignored: the effect keeps its rate.
    if (!std::isfinite(rate) || rate <= 0.0f) {
        return;
    }
    // The base class and the core both need the new rate; the check above keeps either from
    // receiving a NaN, an infinity or a value that is not positive.
    Vst2Dispatcher::set_sample_rate(rate);
    _core.set_sample_rate(rate);
}

void Vst2Plugin::suspend() {
    // The host may not use a chunk pointer obtained earlier once it has suspended the effect.
    release_chunk_buffer();
    _dsp.reset();
}

void Vst2Plugin::resume() {
    // Asks the host for idle calls, which an adapter that ends its gestures from idle depends on.
    use_host().need_idle();
    release_chunk_buffer();
    // The host's automation capacity is asked for again at each resume, so can_be_automated
    // follows its latest positive answer.
    update_automation_level_limit();
    _dsp.reset();
    if (_midi_receiver != nullptr) {
        use_host().want_midi();
    }
}

// ---------------------------------------------------------------- pins

int Vst2Plugin::get_channel(const PinMap& map, int group, int pin) {
    // An unknown group, or a pin other than 0 and 1, gives the same -1 as an absent pin.
    if (group < 0 || group >= static_cast<int>(map.size())) {
        return no_channel;
    }
    const auto& pins = map[static_cast<std::size_t>(group)];
    return pin == 0 ? pins.first : pin == 1 ? pins.second : no_channel;
}

int Vst2Plugin::get_in_channel(int group, int pin) const {
    return get_channel(_in_pins, group, pin);
}

int Vst2Plugin::get_out_channel(int group, int pin) const {
    return get_channel(_out_pins, group, pin);
}

bool Vst2Plugin::find_pin(const PinMap& map, std::int32_t channel, int& group, int& pin) {
    // Without this test, a channel of -1 would match the marker of an absent pin.
    if (channel < 0) {
        return false;
    }
    // The reverse of get_channel: with the pairs (0, 1) and (2, -1), channel 2 gives group 1, pin
    // 0, and channel 3 is not found. The outputs group and pin are written on success alone.
    for (std::size_t g = 0; g < map.size(); ++g) {
        if (map[g].first == channel || map[g].second == channel) {
            group = static_cast<int>(g);
            pin = map[g].first == channel ? 0 : 1;
            return true;
        }
    }
    return false;
}

bool Vst2Plugin::fill_pin_properties(const PinMap& map, bool inputs, std::int32_t index,
                                     PinProperties& props) {
    int group = 0;
    int pin = 0;
    if (!find_pin(map, index, group, pin)) {
        return false;
    }
    const PinGroup& pins = inputs ? _dsp.use_in_group(group) : _dsp.use_out_group(group);
    // The stereo flag belongs to the group, so both channels of a pair carry it.
    props.flags = pin_flag::is_active | (pins.get_nbr_pins() >= 2 ? pin_flag::is_stereo : 0);
    copy_text_bounded(props.label, text_len::pin_label, pins.get_pin_name(pin).c_str());
    return true;
}

bool Vst2Plugin::get_input_properties(std::int32_t index, PinProperties& props) {
    return fill_pin_properties(_in_pins, true, index, props);
}

bool Vst2Plugin::get_output_properties(std::int32_t index, PinProperties& props) {
    return fill_pin_properties(_out_pins, false, index, props);
}

// ---------------------------------------------------------------- identity

PlugCategory Vst2Plugin::get_plug_category() {
    const std::string category = to_lower(_dsp.get_info_string(info_key::plugin_category));
    // The comparison uses lower-case text, so spelling such as "Instrument" is accepted. A missing
    // category counts as an effect, while an unrecognised one falls through to unknown.
    if (category.empty() || category == "effect" || category == "hybrid") {
        return PlugCategory::effect;
    }
    if (category == "instrument") {
        return PlugCategory::synth;
    }
    if (category == "analyser") {
        return PlugCategory::analysis;
    }
    return PlugCategory::unknown;
}

bool Vst2Plugin::get_effect_name(char* text) {
    std::string name = _dsp.get_info_string(info_key::plugin_name_display);
    // The display name has priority, and the plain name is used when the display name is empty.
    if (name.empty()) {
        name = _dsp.get_info_string(info_key::plugin_name);
    }
    copy_text_bounded(text, text_len::effect_name, name.c_str());
    return true;
}

bool Vst2Plugin::get_vendor_string(char* text) {
    copy_text_bounded(text, text_len::vendor_string,
                      _dsp.get_info_string(info_key::manufacturer).c_str());
    return true;
}

bool Vst2Plugin::get_product_string(char* text) {
    const ProductIdentity identity = _core.get_identity();
    const double version = _dsp.get_info_double(info_key::plugin_version);
    // The version gets two decimals, so 1.5 is written as 1.50. snprintf cuts a long text at the
    // limit and still terminates it.
    std::snprintf(text, text_len::product_string, "%s %s %.2f", identity.maker.c_str(),
                  identity.product.c_str(), version);
    return true;
}

std::int32_t Vst2Plugin::get_vendor_version() {
    // Three decimal digits of the version as hexadecimal digits: 1.12 gives 0x112.
    constexpr double largest_major = 0x7FFFF;
    const double v = _dsp.get_info_double(info_key::plugin_version);
    // The upper bound keeps the packed result within 32 bits, and the finite test catches NaN,
    // which would pass both comparisons.
    if (!std::isfinite(v) || v < 0.0 || v > largest_major) {
        return 0;
    }
    // Digits are cut off, not rounded: 2.5 splits into 2, 5 and 0, giving 592, which is 0x250. The
    // major number goes in as a whole, so 10.0 gives 0xA00.
    const double a = std::floor(v);
    double d = (v - a) * 10.0;
    const double b = std::floor(d);
    d = (d - b) * 10.0;
    const double c = std::floor(d);
    return static_cast<std::int32_t>((a * 16.0 + b) * 16.0 + c);
}

std::intptr_t Vst2Plugin::vendor_specific(std::int32_t index, std::intptr_t value, void* /*ptr*/,
                                          float opt) {
    GuiInterface* gui = use_gui();
    // Handles the editor scale request alone; another index or value, or a plug-in without an
    // editor object, answers 0.
    if (index != vst2::editor_scale_index || value != vst2::editor_scale_value || gui == nullptr) {
        return 0;
    }
    const int before = gui->get_scale();
    gui->set_scale(opt);
    const widgetry::WindowInterface* window = gui->get_window();
    // The host window is resized when the editor really took a new scale and is open; a scale that
    // was refused or unchanged causes no resize. The size is read after the change, so it is the
    // new one.
    if (gui->get_scale() != before && window != nullptr && window->is_open() &&
        gui->get_host() != nullptr) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        gui->get_size(width, height);
        gui->get_host()->resize_window(width, height);
    }
    return 1;
}

// Answers 1 for yes, -1 for no and 0 for an ability not known here. The four MIDI abilities share
// one answer, which depends on whether a MIDI manager exists.
std::int32_t Vst2Plugin::can_do(const char* text) {
    static constexpr const char* midi_abilities[] = {"sendVstMidiEvent", "sendVstEvents",
                                                     "receiveVstMidiEvent", "receiveVstEvents"};
    for (const char* ability : midi_abilities) {
        if (std::strcmp(text, ability) == 0) {
            return use_midi_mgr() != nullptr ? 1 : -1;
        }
    }
    return std::strcmp(text, "receiveVstTimeInfo") == 0 ? 1 : 0;
}

} // namespace plugkit
