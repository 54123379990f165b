/*
 * Connects MIDI controllers with plug-in parameters in both directions and forwards outgoing
 * messages to the current output port. An incoming controller event may first teach a binding, is
 * then looked up in the control map and ends as a parameter command or an extra DSP parameter;
 * send_param walks the map the other way. The audio thread brackets its work with begin_block and
 * end_block, which share two flags with PortChangeScope so that ports are not swapped in
 * mid-block. Bindings and selector settings go to the settings tree, while two option flags live
 * in persistent key lists.
 */
#include "plugkit/midi/MidiMgr.h"

#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/midi/ControlMapText.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiInInterface.h"
#include "plugkit/midi/MidiMessage.h"
#include "plugkit/midi/MidiOutInterface.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"
#include "sys/DebugOutput.h"
#include "sys/PersistentKeyList.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace plugkit {

namespace {

// The inverse of midi_key::max_value, so that a full 14-bit value maps to 1.0.
constexpr double value_to_norm = 1.0 / 16383.0;
constexpr int max_7bit = 127;
constexpr int param_name_len = 128;

// Both names are used for saving and for loading; a changed name makes blocks in existing files go
// unnoticed.
constexpr const char* block_midi = "midi";
constexpr const char* block_control_map = "control_map";

std::string control_map_comment() {
    using namespace control_map_text;
    return std::string("Bind param with ") + cc_prefix + ", " + rpn_prefix + " or " + nrpn_prefix +
           " as prefix + CC/(N)RPN #.";
}

// normalized (clamped, NaN as 0) × 16383 to the nearest integer, halves going up.
int to_14bit(float normalized) {
    // NaN needs its own test because std::clamp would pass it through, and lround has no defined
    // result for it.
    const double n = std::isnan(normalized) ? 0.0 : std::clamp<double>(normalized, 0.0, 1.0);
    const double x = n * midi_key::max_value;
    // Doubling before the rounding and halving after it sends halves up: 0.5 gives x = 8191.5,
    // then lround(16383.5) = 16384, and the shift yields 8192.
    return static_cast<int>(std::lround(2.0 * x + 0.5)) >> 1;
}

} // namespace

// Keeps plain pointers, so the objects must outlive their use here. The DSP, selector and command
// interface may be null; the methods that need them test for it.
void MidiMgr::setup(MidiReceiverInterface* in_receiver, DspInterface* dsp,
                    MidiDevSelectorInterface* selector, PluginCmdInterface* cmd) {
    _in_receiver = in_receiver;
    _dsp = dsp;
    _selector = selector;
    _cmd = cmd;
    if (_selector != nullptr) {
        _selector->set_midi_mgr(this);
    }
}

void MidiMgr::load_options(const ProductIdentity& identity) {
    _options.reg_path = identity.get_preference_path();
    _maker_key = identity.maker;
    // The flags are atomics, while read_option works on a plain integer. The copies start from the
    // current values, so a failed read stores the same values back below.
    std::int32_t nrpn_compatibility = _options.nrpn_compatibility.load();
    std::int32_t autobind_mode = _options.autobind_mode.load();
    const bool nrpn_read = read_option(_options.reg_path, opt_nrpn_compat, nrpn_compatibility);
    // This flag is kept under the maker's key, the NRPN flag under the product's own path.
    const bool autobind_read = read_option(_maker_key, opt_autobind, autobind_mode);
    if (!nrpn_read || !autobind_read) {
        sys::write_debug_output("plugkit::MidiMgr::load_options() : Cannot open the preference "
                                "folder; the MIDI options keep their defaults.\n");
    }
    _options.nrpn_compatibility.store(nrpn_compatibility);
    _options.autobind_mode.store(autobind_mode);
    _options.loaded = true;
}

// The flag changes at once, even when the write fails and -1 is returned. The path comes from
// load_options, which must have run before; the same holds for set_autobind_mode.
int MidiMgr::set_nrpn_compatibility(bool on) {
    _options.nrpn_compatibility.store(on ? 1 : 0);
    return write_option(_options.reg_path, opt_nrpn_compat, on);
}

int MidiMgr::set_autobind_mode(bool on) {
    _options.autobind_mode.store(on ? 1 : 0);
    return write_option(_maker_key, opt_autobind, on);
}

int MidiMgr::write_option(const std::string& path, const char* name, bool on) {
    try {
        sys::PersistentKeyList keys(path, true);
        return keys.write_value(name, on ? "1" : "0");
    } catch (const std::runtime_error&) {
        return -1;
    }
}

// Takes "0" or "1"; anything else (or nothing) is replaced by the current flag. A failed
// write leaves the flag as it is. A key list that cannot be opened (no home folder, a
// read-only or foreign folder, a file in its place) leaves the flag as it is, writes nothing
// and answers false: the plug-in works without its preferences.
bool MidiMgr::read_option(const std::string& path, const char* name, std::int32_t& flag) {
    try {
        sys::PersistentKeyList keys(path, true);
        std::string text;
        if (keys.read_value(name, text) == 0 && (text == "0" || text == "1")) {
            flag = (text == "1") ? 1 : 0;
            return true;
        }
        keys.write_value(name, std::to_string(flag));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

int MidiMgr::get_nbr_param() const {
    return _dsp == nullptr ? 0 : _dsp->get_nbr_param();
}

// Gives parameter i the default binding NRPN i. Parameter 5, for example, is stored under key (99
// << 16) + 5 = 6488069.
void MidiMgr::reset_control_map() {
    _control_map.clear();
    const int nbr_param = get_nbr_param();
    for (int i = 0; i < nbr_param; ++i) {
        _control_map.set(midi_key::make(midi_key::kind_nrpn, i), i);
    }
}

int MidiMgr::bind(int target, int kind, int number) {
    const bool number_ok =
        !midi_key::has_number(kind) || (number >= 0 && number <= midi_key::max_number);
    if (target < 0 || kind < 0 || kind > midi_key::max_controller || !number_ok) {
        return -1;
    }
    // Done after the checks, so a rejected call leaves the old binding in place. Removing the
    // target's entries first means it ends up with this one controller.
    unbind(target);
    _control_map.set(midi_key::make(kind, number), target);
    return 0;
}

int MidiMgr::unbind(int target) {
    _control_map.remove_target(target);
    return 0;
}

// Without a binding the target is negative and normalized is -1. Otherwise 0..16383 maps to 0..1,
// so 16256, the most a 7-bit controller can send, gives about 0.992.
void MidiMgr::lookup(std::int32_t key, int value, int& target, float& normalized) const {
    target = _control_map.get(key);
    normalized = target < 0 ? -1.0f : static_cast<float>(value * value_to_norm);
}

void MidiMgr::set_learn_target(std::int32_t target) {
    // Negative targets collapse to -1, which means that nothing is being learned.
    _learn_target.store(target < 0 ? -1 : target, std::memory_order_release);
}

MidiMgr::LearnedBinding MidiMgr::get_last_learned() const {
    // Target and key share one 64-bit atomic, so a reader cannot get the target of one binding
    // with the key of another. Learned targets start at 0, which leaves negative values free to
    // mean none.
    const std::int64_t packed = _last_learned.load(std::memory_order_acquire);
    if (packed < 0) {
        return {};
    }
    return {static_cast<std::int32_t>(packed >> 32),
            static_cast<std::int32_t>(packed & 0xFFFFFFFF)};
}

// Audio thread. An event repeating the binding just learned would remove and set the same
// single entry again; it is skipped so that a controller streaming under autobind does not
// walk the whole table at every value.
void MidiMgr::learn(std::int32_t target, std::int32_t key) {
    // The cast to unsigned keeps the sign bits of a key out of the target's half.
    const std::int64_t packed = (std::int64_t{target} << 32) | std::uint32_t(key);
    // The map is tested as well because the binding may have been changed or removed since it was
    // learned; it is then set again.
    if (_last_learned.load(std::memory_order_relaxed) != packed ||
        _control_map.get(key) != target) {
        _control_map.remove_target(target);
        _control_map.set(key, target);
        // Published after the map is updated, so a thread that sees the new pair also sees the
        // binding.
        _last_learned.store(packed, std::memory_order_release);
    }
    // With autobind on the target stays armed, and the next bindable controller that moves takes
    // it over.
    if (_options.autobind_mode.load(std::memory_order_relaxed) == 0) {
        // Only this target ends; a target the editor set meanwhile stays.
        _learn_target.compare_exchange_strong(target, -1, std::memory_order_acq_rel);
    }
}

// Returns 1 when the command interface accepts the parameter change, 0 when it refuses it or when
// the target is an extra parameter, and -1 when nothing was applied.
int MidiMgr::apply_controller_event(std::int32_t key, int value) {
    if (_dsp == nullptr) {
        return -1;
    }
    const std::int32_t learn_target = _learn_target.load(std::memory_order_acquire);
    // Learning comes before the lookup, so the event that creates a binding already moves its
    // parameter.
    if (learn_target >= 0 && AtomicControlMap::is_bindable(key)) {
        learn(learn_target, key);
    }
    int target = -1;
    float normalized = 0.0f;
    lookup(key, std::clamp(value, 0, midi_key::max_value), target, normalized);
    if (target < 0) {
        return -1;
    }
    // Targets below the parameter count go through the command interface with MIDI priority;
    // higher ones are extra parameters, set directly on the DSP.
    if (target < get_nbr_param()) {
        if (_cmd == nullptr) {
            return -1;
        }
        return _cmd->set_param(target, normalized, priority::midi) ? 1 : 0;
    }
    _dsp->set_extra_param(target, normalized);
    return 0;
}

// Returns 0 when sent, -1 when the output took nothing and -2 when the target has no controller.
// If several keys lead to the target, the first one found is used.
int MidiMgr::send_param(int channel, int target, float normalized) {
    const std::int32_t key = _control_map.find_first_key(target);
    if (key == AtomicControlMap::none) {
        return -2;
    }
    const int v = to_14bit(normalized);
    const int kind = midi_key::get_kind(key);
    const int number = midi_key::get_number(key);
    int result = 0;
    if (kind == midi_key::kind_nrpn) {
        result = nrpn_change(channel, number, v);
    } else if (kind == midi_key::kind_rpn) {
        result = rpn_change(channel, number, v);
    } else if (kind >= midi_msg::cc_lsb_offset) {
        // Controllers from 32 up have no LSB partner, so the value is rounded to 7 bits: 8192
        // gives 64, and 16383 would give 128 but for the cap at 127.
        result = channel_message(channel, midi_msg::type_control_change, kind,
                                 std::min(max_7bit, (v + 64) >> 7));
    } else {
        // Controllers 0 to 31 send 14 bits as a pair, with the MSB first because a MIDI receiver
        // may zero the LSB when a new MSB arrives. The value 8200 goes out as 64, then 8 on
        // controller + 32. If the MSB is not sent, the LSB is left out.
        if (channel_message(channel, midi_msg::type_control_change, kind, v >> 7) == 0) {
            return -1;
        }
        result = channel_message(channel, midi_msg::type_control_change,
                                 kind + midi_msg::cc_lsb_offset, v & max_7bit);
    }
    // The output calls answer nonzero for sent, the opposite of this method's convention.
    return result != 0 ? 0 : -1;
}

// Without a selector there is nothing to scan, and the result is -1.
int MidiMgr::start() {
    const int result = _selector == nullptr ? -1 : _selector->scan();
    _started = result == 0;
    return result;
}

void MidiMgr::stop() {
    _started = false;
    _options.loaded = false;
}

// The two flags form a store-then-load handshake on each side (sequentially consistent):
// either the change sees the block in use and waits for its end, or the block sees the
// change and leaves the ports alone until its end.
void MidiMgr::begin_block() {
    // Must come before the load of _ports_changing; in the reverse order both sides could miss
    // each other's flag.
    _ports_in_use.store(true);
    _block_has_ports = !_ports_changing.load();
    if (!_block_has_ports) {
        _ports_in_use.store(false);
        return;
    }
    // Relaxed loads are enough for ports swapped inside a PortChangeScope: having read
    // _ports_changing as false, this thread also sees what was written before that store.
    if (MidiInInterface* in = _input_port.load(std::memory_order_relaxed)) {
        in->begin_block();
    }
    if (MidiOutInterface* out = _output_port.load(std::memory_order_relaxed)) {
        out->begin_block();
    }
}

void MidiMgr::end_block() {
    if (_block_has_ports) {
        if (MidiInInterface* in = _input_port.load(std::memory_order_relaxed)) {
            in->end_block();
        }
        if (MidiOutInterface* out = _output_port.load(std::memory_order_relaxed)) {
            out->end_block();
        }
        // Cleared last, so that a waiting port change goes ahead only after both ports have ended
        // their block.
        _ports_in_use.store(false);
    }
    // Outside a block use_output hands out the port again, even if the block just ended had to do
    // without.
    _block_has_ports = true;
}

MidiOutInterface* MidiMgr::use_output() const {
    // Null for the whole of a block that began during a port change; messages sent in that block
    // are dropped and answered with 0.
    return _block_has_ports ? _output_port.load(std::memory_order_relaxed) : nullptr;
}

MidiMgr::PortChangeScope::PortChangeScope(MidiMgr& mgr) : _mgr(mgr) {
    constexpr auto pause = std::chrono::milliseconds(1);
    // A block lasts milliseconds; a host that stopped inside one must not hang the editor.
    constexpr int max_pauses = 200;
    // Raised before the wait, so blocks starting from now on leave the ports alone and only the
    // one already running has to finish. The flag is not a count: of two overlapping scopes, the
    // first to end would reopen the ports for both.
    _mgr._ports_changing.store(true);
    for (int i = 0; i < max_pauses && _mgr._ports_in_use.load(); ++i) {
        std::this_thread::sleep_for(pause);
    }
}

MidiMgr::PortChangeScope::~PortChangeScope() {
    _mgr._ports_changing.store(false);
}

int MidiMgr::save_settings(basic::ConfKeyMulti& parent) {
    basic::ConfKeyMulti midi(block_midi);
    basic::ConfKeyMulti control_map(block_control_map);
    control_map.set_comment(control_map_comment());

    // Works on a copy, so a controller learned meanwhile cannot disturb the loops below.
    const ControlMap map = get_control_map();
    const int nbr_param = get_nbr_param();
    std::vector<std::tuple<std::int32_t, int, int>> entries;
    entries.reserve(map.size());
    std::vector<bool> bound(static_cast<std::size_t>(std::max(nbr_param, 0)), false);
    for (const auto& [key, target] : map) {
        entries.emplace_back(target, midi_key::get_kind(key), midi_key::get_number(key));
        if (target >= 0 && target < nbr_param) {
            bound[static_cast<std::size_t>(target)] = true;
        }
    }
    // A parameter without a controller is written as such: left out, it would take its
    // default binding again when the file is loaded into a fresh instance.
    for (int target = 0; target < nbr_param; ++target) {
        if (!bound[static_cast<std::size_t>(target)]) {
            entries.emplace_back(target, control_map_text::no_controller, 0);
        }
    }
    // Orders the file by target, mixing the added "none" entries in with the real bindings;
    // stable, so entries of one target keep their map order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });

    for (const auto& [target, kind, number] : entries) {
        basic::ConfKeyData data(control_map_text::format_name(target),
                                control_map_text::format_text(kind, number));
        // Also guards _dsp: without a DSP the count is 0, and bind, learn and reset_control_map
        // store no negative target.
        if (target < nbr_param) {
            std::array<char, param_name_len> name{};
            _dsp->use_param(target)->get_name(name.data(), param_name_len);
            data.set_comment(name.data());
        }
        control_map.add_key(data);
    }
    midi.add_key(control_map);

    const int result = _selector == nullptr ? 0 : _selector->save_settings(midi);
    // The block joins the parent only once the selector has added its own settings, so a failure
    // leaves the parent untouched.
    if (result == 0) {
        parent.add_key(midi);
    }
    return result;
}

int MidiMgr::load_settings(const basic::ConfKeyMulti& parent) {
    const int midi_index = parent.find_multi(block_midi);
    // Settings without a MIDI block count as success and change nothing.
    if (midi_index < 0) {
        return 0;
    }
    // The static_cast relies on find_multi returning the index of a ConfKeyMulti.
    const auto& midi = static_cast<const basic::ConfKeyMulti&>(parent.use_key(midi_index));
    const int map_index = midi.find_multi(block_control_map);
    if (map_index >= 0) {
        load_control_map(static_cast<const basic::ConfKeyMulti&>(midi.use_key(map_index)));
    }
    return _selector == nullptr ? 0 : _selector->load_settings(midi);
}

// Bindings read from a file add to and replace those of the map; "none" removes a target's
// bindings. Targets the file does not name keep theirs.
void MidiMgr::load_control_map(const basic::ConfKeyMulti& control_map) {
    for (int i = 0; i < control_map.get_nbr_keys(); ++i) {
        const auto* data = dynamic_cast<const basic::ConfKeyData*>(&control_map.use_key(i));
        // Entries of another kind or with unreadable text are skipped, and the rest still load.
        if (data == nullptr) {
            continue;
        }
        const auto* text = dynamic_cast<const basic::ConfKeyContentString*>(&data->use_content());
        if (text == nullptr) {
            continue;
        }
        const auto binding = control_map_text::parse(data->get_name(), text->get_text());
        if (binding && binding->is_none()) {
            unbind(binding->target);
        } else if (binding) {
            // Validates the numbers and ignores a bad entry. If a file names a target twice, the
            // later entry wins, because bind first removes the target's bindings.
            bind(binding->target, binding->kind, binding->number);
        }
    }
}

void MidiMgr::set_frame_offset(int frame) {
    if (MidiOutInterface* out = use_output()) {
        out->set_frame_offset(frame);
    }
}

// As in the other forwarding calls, 0 means that no output port was available; otherwise the
// port's own result is passed on. send_param builds on this to detect a message that did not go
// out.
int MidiMgr::note_on(int channel, int note, float pitch, int zero, float velocity, int one) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->note_on(channel, note, pitch, zero, velocity, one);
}

int MidiMgr::note_off(int channel, int note, float velocity) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->note_off(channel, note, velocity);
}

int MidiMgr::poly_pressure(int channel, int note, float pressure) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->poly_pressure(channel, note, pressure);
}

int MidiMgr::pitch_bend(int channel, float semitones) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->pitch_bend(channel, semitones);
}

int MidiMgr::program_change(int channel, int program) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->program_change(channel, program);
}

int MidiMgr::rpn_change(int channel, int number, int value) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->rpn_change(channel, number, value);
}

int MidiMgr::nrpn_change(int channel, int number, int value) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->nrpn_change(channel, number, value);
}

int MidiMgr::control_change(int channel, int controller, int value) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->control_change(channel, controller, value);
}

// Fetches the port anew at each call, since the pointer may be kept no longer than the current
// block.
int MidiMgr::channel_message(int channel, int type, int data1, int data2) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->channel_message(channel, type, data1, data2);
}

int MidiMgr::single_byte_message(int status) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->single_byte_message(status);
}

int MidiMgr::three_byte_message(int status, int data1, int data2) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->three_byte_message(status, data1, data2);
}

int MidiMgr::two_word_message(std::uint32_t word1, std::uint32_t word2) {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->two_word_message(word1, word2);
}

int MidiMgr::no_argument_message() {
    MidiOutInterface* out = use_output();
    return out == nullptr ? 0 : out->no_argument_message();
}

} // namespace plugkit
