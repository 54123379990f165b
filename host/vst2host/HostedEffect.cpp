/*
 * Loads a VST 2 effect and plays its host, turning typed calls into dispatcher requests and
 * answering the effect's callbacks. Creation calls the module's entry, checks the returned record
 * and lists it in a registry shared by the instances; destruction closes the effect and then
 * removes the entry. A callback arrives in a static function, which finds its instance through the
 * registry or, while the entry still runs, through a thread-local pointer; it records the call if
 * configured and answers from the host's settings. Opening the effect, setting its rate and block
 * size and resuming it are left to the caller.
 */
#include "host/vst2host/HostedEffect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace vst2host {

using plugkit::vst2::EffectRecord;
using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;

namespace {

// Hosts give far more room than the formal text lengths; plug-ins that overrun them are
// common, so every text request gets a large zeroed buffer.
constexpr std::size_t text_buffer_size = 512;
constexpr std::size_t host_text_max = 63; // vendor and product texts: 64-byte buffers

constexpr std::int32_t chunk_bank = 0;
constexpr std::int32_t chunk_preset = 1;
constexpr std::int32_t answer_pin_connected = 0; // the old convention: 0 means connected
constexpr std::int32_t answer_pin_unconnected = 1;
constexpr std::int32_t stereo_pins = 2;

// Which HostedEffect answers which effect record. The plug-in may call back from its own
// threads, so the table is shared under a lock; while an entry runs the effect pointer is
// not known yet and the instance being created answers on that thread.
std::mutex registry_lock;
// The pointers don't own anything: an entry is added once creation has succeeded and is erased by
// the instance's destructor.
std::vector<std::pair<const EffectRecord*, HostedEffect*>> registry;
// One pointer per thread, so instances being created on different threads don't answer for each
// other.
thread_local HostedEffect* instance_in_entry = nullptr;

// A record that is not listed falls back to the instance in its entry on this thread, because an
// effect can already pass its own pointer before the entry has returned it. Outside an entry that
// fallback is null.
HostedEffect* find_instance(const EffectRecord* effect) {
    if (effect != nullptr) {
        std::lock_guard<std::mutex> guard(registry_lock);
        for (const auto& [record, instance] : registry) {
            if (record == effect) {
                return instance;
            }
        }
    }
    return instance_in_entry;
}

void copy_text(void* ptr, const std::string& text, std::size_t max_chars) {
    if (ptr == nullptr) {
        return;
    }
    // The target needs max_chars + 1 bytes: with a limit of 63, a text of 70 characters is cut to
    // 63 and the terminator lands at index 63, the last of 64 bytes.
    const std::size_t n = std::min(text.size(), max_chars);
    std::memcpy(ptr, text.data(), n);
    static_cast<char*>(ptr)[n] = '\0';
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has. The
    // casts keep negative char values away from std::tolower, which is undefined for them.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const char* describe(LoadError error) {
    switch (error) {
    case LoadError::none:
        return "no error";
    case LoadError::no_entry:
        return "it exports neither VSTPluginMain nor main";
    case LoadError::no_effect:
        return "its entry returned no effect";
    case LoadError::bad_magic:
        return "its entry returned a record without the VST 2 magic number";
    }
    // Reached for a value outside the enumerators, so the caller gets a printable text in that
    // case too.
    return "unknown error";
}

HostedEffect::HostedEffect(HostConfig config)
    : _config(std::move(config)), _owner_thread(std::this_thread::get_id()) {
    _time.sample_rate = _sample_rate;
    _time.time_sig_numerator = 4;
    _time.time_sig_denominator = 4;
}

HostedEffect::Created HostedEffect::create(const ModuleLibrary& library, HostConfig config) {
    Created result;
    const EntryFn entry = library.find_entry();
    if (entry == nullptr) {
        result.error = LoadError::no_entry;
        return result;
    }
    std::unique_ptr<HostedEffect> instance(new HostedEffect(std::move(config)));
    // The effect may call the host from inside its entry, before its record is known. The
    // constructor has already set the configuration, a rate of 44100 and a block size of 1024, so
    // such calls can be answered.
    instance_in_entry = instance.get();
    EffectRecord* effect = entry(&HostedEffect::host_callback);
    instance_in_entry = nullptr;
    if (effect == nullptr) {
        result.error = LoadError::no_effect;
        return result;
    }
    if (effect->magic != plugkit::vst2::effect_magic) {
        // Not a record this host understands: calling its dispatcher could do anything.
        result.error = LoadError::bad_magic;
        return result;
    }
    // From here on the destructor sends a close. On the failed returns above, _effect is still
    // null, so destroying the instance sends nothing to the effect.
    instance->_effect = effect;
    {
        std::lock_guard<std::mutex> guard(registry_lock);
        registry.emplace_back(effect, instance.get());
    }
    result.effect = std::move(instance);
    return result;
}

HostedEffect::~HostedEffect() {
    if (_effect == nullptr) {
        return;
    }
    if (_resumed) {
        suspend();
    }
    // The close comes before the entry is erased, so callbacks made while closing still find this
    // instance. The lock is taken after it, since those callbacks take the same non-recursive
    // mutex and would deadlock.
    dispatch(EffOp::close);
    std::lock_guard<std::mutex> guard(registry_lock);
    std::erase_if(registry, [this](const auto& entry) { return entry.second == this; });
}

std::intptr_t HostedEffect::dispatch(EffOp op, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt) {
    return _effect->dispatcher(_effect, static_cast<std::int32_t>(op), index, value, ptr, opt);
}

void HostedEffect::open() {
    dispatch(EffOp::open);
}

void HostedEffect::set_sample_rate(double rate) {
    // The host keeps the rate as a double for its own answers and the time record; the request
    // carries it in the float argument.
    _sample_rate = rate;
    _time.sample_rate = rate;
    dispatch(EffOp::set_sample_rate, 0, 0, nullptr, static_cast<float>(rate));
}

void HostedEffect::set_block_size(std::int32_t frames) {
    _block_size = frames;
    dispatch(EffOp::set_block_size, 0, frames);
}

void HostedEffect::resume() {
    dispatch(EffOp::mains_changed, 0, 1);
    // The flag tells the destructor whether a suspend is due before the close. It doesn't stop a
    // second resume from sending the request again.
    _resumed = true;
}

void HostedEffect::suspend() {
    dispatch(EffOp::mains_changed, 0, 0);
    _resumed = false;
}

std::string HostedEffect::get_text(EffOp op, std::int32_t index) {
    char buffer[text_buffer_size] = {};
    dispatch(op, index, 0, buffer);
    // An effect that writes nothing leaves the zeroed buffer, giving an empty string. One that
    // fills all 512 bytes gives at most 511 characters, as the last byte is forced to zero.
    buffer[text_buffer_size - 1] = '\0';
    return buffer;
}

std::string HostedEffect::get_param_name(std::int32_t index) {
    return get_text(EffOp::get_param_name, index);
}

std::string HostedEffect::get_param_label(std::int32_t index) {
    return get_text(EffOp::get_param_label, index);
}

std::string HostedEffect::get_param_display(std::int32_t index) {
    return get_text(EffOp::get_param_display, index);
}

bool HostedEffect::string_to_parameter(std::int32_t index, const std::string& text) {
    std::string copy = text; // the request takes a mutable pointer
    return dispatch(EffOp::string_to_parameter, index, 0, copy.data()) != 0;
}

float HostedEffect::get_parameter(std::int32_t index) {
    return _effect->get_parameter(_effect, index);
}

void HostedEffect::set_parameter(std::int32_t index, float value) {
    _effect->set_parameter(_effect, index, value);
}

std::int32_t HostedEffect::find_param(const std::string& name) {
    // Asks the effect for each name in turn on every search, so a caller that needs the index
    // often should keep it. Of several equal names the lowest index wins.
    for (std::int32_t i = 0; i < get_nbr_params(); ++i) {
        if (equal_ignoring_case(get_param_name(i), name)) {
            return i;
        }
    }
    return -1;
}

std::optional<plugkit::vst2::ParameterProperties>
HostedEffect::get_param_properties(std::int32_t index) {
    plugkit::vst2::ParameterProperties props{};
    if (dispatch(EffOp::get_parameter_properties, index, 0, &props) == 0) {
        return std::nullopt;
    }
    return props;
}

std::vector<std::uint8_t> HostedEffect::get_chunk(bool preset) {
    // The effect writes the address of its chunk here and returns the size in bytes. The bytes are
    // copied out at once, so the result doesn't depend on how long the effect keeps its memory; a
    // null address or a size of 0 or less gives an empty vector.
    void* data = nullptr;
    const std::intptr_t size =
        dispatch(EffOp::get_chunk, preset ? chunk_preset : chunk_bank, 0, &data);
    if (data == nullptr || size <= 0) {
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
}

bool HostedEffect::set_chunk(const std::vector<std::uint8_t>& bytes, bool preset) {
    // The copy lives just until this method returns, so the effect has to take what it needs
    // during the request.
    std::vector<std::uint8_t> copy = bytes; // the plug-in gets memory the host owns
    return dispatch(EffOp::set_chunk, preset ? chunk_preset : chunk_bank,
                    static_cast<std::intptr_t>(copy.size()), copy.data()) != 0;
}

std::string HostedEffect::get_effect_name() {
    return get_text(EffOp::get_effect_name, 0);
}
std::string HostedEffect::get_vendor() {
    return get_text(EffOp::get_vendor_string, 0);
}
std::string HostedEffect::get_product() {
    return get_text(EffOp::get_product_string, 0);
}
std::string HostedEffect::get_program_name() {
    return get_text(EffOp::get_program_name, 0);
}

std::int32_t HostedEffect::get_vendor_version() {
    return static_cast<std::int32_t>(dispatch(EffOp::get_vendor_version));
}

std::intptr_t HostedEffect::can_do(const std::string& text) {
    std::string copy = text;
    // The effect's answer is passed on as it is, so a negative one stays distinct from zero.
    return dispatch(EffOp::can_do, 0, 0, copy.data());
}

std::optional<plugkit::vst2::PinProperties> HostedEffect::get_pin(bool output, std::int32_t index) {
    plugkit::vst2::PinProperties props{};
    const EffOp op = output ? EffOp::get_output_properties : EffOp::get_input_properties;
    if (dispatch(op, index, 0, &props) == 0) {
        return std::nullopt;
    }
    // Terminates a label that fills its whole array, so that it can be read as a C string.
    props.label[sizeof(props.label) - 1] = '\0';
    return props;
}

void HostedEffect::process(float* const* inputs, float* const* outputs, std::int32_t frames) {
    _effect->process_replacing(_effect, const_cast<float**>(inputs), const_cast<float**>(outputs),
                               frames);
    // Advanced after the call, so a time request made during processing sees the block's first
    // frame: with blocks of 512, position 0 in the first and 512 in the second.
    _time.sample_pos += frames;
}

std::intptr_t HostedEffect::send_midi(MidiEventList& list) {
    const plugkit::vst2::Events& events = list.use_events();
    return dispatch(EffOp::process_events, 0, 0, const_cast<plugkit::vst2::Events*>(&events));
}

// ---------------------------------------------------------------- host callback

std::intptr_t HostedEffect::host_callback(EffectRecord* effect, std::int32_t opcode,
                                          std::int32_t index, std::intptr_t value, void* ptr,
                                          float opt) {
    HostedEffect* self = find_instance(effect);
    if (self == nullptr) {
        // A call on a foreign thread before the entry returned: nothing to answer with.
        return 0;
    }
    // Recorded before it is answered, so opcodes the host doesn't support show up in the list as
    // well. The registry lock is already released here.
    if (self->_config.record_calls) {
        self->record({opcode, index, value, opt, effect != nullptr,
                      std::this_thread::get_id() == self->_owner_thread});
    }
    return self->answer(opcode, index, ptr);
}

void HostedEffect::record(const HostCall& call) {
    std::lock_guard<std::mutex> guard(_calls_lock);
    _calls.push_back(call);
}

std::intptr_t HostedEffect::answer(std::int32_t opcode, std::int32_t index, void* ptr) {
    switch (static_cast<HostOp>(opcode)) {
    case HostOp::version:
        return _config.version_answer;
    case HostOp::pin_connected:
        // Indices 0 and 1 answer 0, connected; index 2 answers 1.
        return index < stereo_pins ? answer_pin_connected : answer_pin_unconnected;
    case HostOp::get_time:
        if (!_config.gives_time) {
            return 0;
        }
        // The flags are rebuilt at each request. With a tempo of 120 the record carries 120 and
        // tempo_valid; without one it carries 0.0 and no flag.
        _time.flags = 0;
        if (_config.tempo.has_value()) {
            _time.tempo = *_config.tempo;
            _time.flags |= plugkit::vst2::time_flag::tempo_valid;
        } else {
            _time.tempo = 0.0;
        }
        // The effect gets the address of the member itself, not a copy: it is valid while the
        // instance lives, and later processing and time requests change what it shows.
        return reinterpret_cast<std::intptr_t>(&_time);
    case HostOp::get_num_automatable_parameters:
        return _config.automatable_params;
    case HostOp::get_sample_rate:
        // The answer is an integer, so a fractional rate loses its fraction: 44100.5 answers
        // 44100.
        return static_cast<std::intptr_t>(_sample_rate);
    case HostOp::get_block_size:
        return _block_size;
    case HostOp::get_vendor_string:
        copy_text(ptr, _config.vendor, host_text_max);
        return 1;
    case HostOp::get_product_string:
        copy_text(ptr, _config.product, host_text_max);
        return 1;
    case HostOp::get_vendor_version:
        return _config.vendor_version;
    case HostOp::can_do: {
        if (ptr == nullptr) {
            return 0;
        }
        const std::string asked = static_cast<const char*>(ptr);
        // The match is exact, case included, unlike the search for parameter names.
        return std::find(_config.can_do.begin(), _config.can_do.end(), asked) !=
                       _config.can_do.end()
                   ? 1
                   : 0;
    }
    case HostOp::get_directory:
        return _config.directory.empty()
                   ? 0
                   : reinterpret_cast<std::intptr_t>(_config.directory.c_str());
    // These are acknowledged without further action; a caller that wants to know about them looks
    // at the recorded calls.
    case HostOp::automate:
    case HostOp::begin_edit:
    case HostOp::end_edit:
    case HostOp::update_display:
    case HostOp::want_midi:
    case HostOp::need_idle:
    case HostOp::process_events:
        return 1;
    default:
        return 0;
    }
}

std::vector<HostCall> HostedEffect::get_calls() const {
    std::lock_guard<std::mutex> guard(_calls_lock);
    // Returns a copy made under the lock, so the caller can walk it while the effect's threads add
    // more calls.
    return _calls;
}

std::size_t HostedEffect::count_calls(HostOp op) const {
    std::lock_guard<std::mutex> guard(_calls_lock);
    // Counts since the last clear; with record_calls off the list stays empty and the count is 0.
    return static_cast<std::size_t>(
        std::count_if(_calls.begin(), _calls.end(),
                      [op](const auto& c) { return c.opcode == static_cast<std::int32_t>(op); }));
}

void HostedEffect::clear_calls() {
    std::lock_guard<std::mutex> guard(_calls_lock);
    _calls.clear();
}

} // namespace vst2host
