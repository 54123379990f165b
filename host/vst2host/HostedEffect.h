#pragma once

// One VST 2 plug-in instance as a host holds it: the effect record that the module's entry
// returned, the host callback that answers it, and typed wrappers around its requests.
//
// Threads: requests are made from the thread that owns the object (processing included).
// The plug-in may call the host back from any thread (its worker ends edit gestures);
// recording those calls is thread-safe.

#include "host/vst2host/MidiEventList.h"
#include "host/vst2host/ModuleLibrary.h"
#include "plugkit/vst2/Vst2Abi.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vst2host {

// What the host tells the plug-in about itself.
struct HostConfig {
    std::int32_t version_answer = 2400; // audioMasterVersion; 0 plays a host too old for VST 2
    std::string vendor = "Felinade";
    std::string product = "felinade-render";
    std::int32_t vendor_version = 1;
    bool gives_time = true;              // false: audioMasterGetTime answers no record
    std::optional<double> tempo;         // with a value, the time record carries it as valid
    std::int32_t automatable_params = 0; // audioMasterGetNumAutomatableParameters
    std::string directory;               // audioMasterGetDirectory; empty answers no directory
    std::vector<std::string> can_do{"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                    "receiveVstEvents", "receiveVstMidiEvent"};
    bool record_calls = true; // keep every host callback for inspection
};

// One call of the host callback, as the plug-in made it.
struct HostCall {
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    float opt;
    bool had_effect;      // false when the effect pointer was null (inside the entry)
    bool on_owner_thread; // made on the thread that created the instance
};

enum class LoadError { none, no_entry, no_effect, bad_magic };

// Human-readable reason for a LoadError.
const char* describe(LoadError error);

class HostedEffect {
public:
    struct Created;

    // Calls the module's entry with this host's callback and checks the record. The library
    // must outlive the instance.
    static Created create(const ModuleLibrary& library, HostConfig config = {});

    // Closes the plug-in (suspending it first when it runs).
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    plugkit::vst2::EffectRecord& use_record() { return *_effect; }

    std::intptr_t dispatch(plugkit::vst2::EffOp op, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

    // Lifecycle. The time record's sample rate follows set_sample_rate.
    void open();
    void set_sample_rate(double rate);
    void set_block_size(std::int32_t frames);
    void resume();
    void suspend();
    bool is_resumed() const { return _resumed; }
    double get_sample_rate() const { return _sample_rate; }
    std::int32_t get_block_size() const { return _block_size; }

    // Parameters, by host index.
    std::int32_t get_nbr_params() const { return _effect->num_params; }
    std::string get_param_name(std::int32_t index);
    std::string get_param_label(std::int32_t index);
    std::string get_param_display(std::int32_t index);
    bool string_to_parameter(std::int32_t index, const std::string& text);
    float get_parameter(std::int32_t index);
    void set_parameter(std::int32_t index, float value);
    // Host index of the parameter whose name equals `name` (ignoring case), or -1.
    std::int32_t find_param(const std::string& name);
    std::optional<plugkit::vst2::ParameterProperties> get_param_properties(std::int32_t index);

    // State: the chunk of the current program (preset) or of the whole bank.
    std::vector<std::uint8_t> get_chunk(bool preset);
    bool set_chunk(const std::vector<std::uint8_t>& bytes, bool preset);

    // Texts and identity.
    std::string get_effect_name();
    std::string get_vendor();
    std::string get_product();
    std::string get_program_name();
    std::int32_t get_vendor_version();
    std::intptr_t can_do(const std::string& text);
    std::optional<plugkit::vst2::PinProperties> get_pin(bool output, std::int32_t index);

    // Audio: channel arrays of num_inputs and num_outputs pointers. Advances the time
    // record's sample position by `frames`.
    void process(float* const* inputs, float* const* outputs, std::int32_t frames);
    // Hands the list to the plug-in (effProcessEvents); answers the plug-in's answer.
    std::intptr_t send_midi(MidiEventList& list);

    // Recorded host callbacks.
    std::vector<HostCall> get_calls() const;
    std::size_t count_calls(plugkit::vst2::HostOp op) const;
    void clear_calls();

private:
    HostedEffect(HostConfig config);

    static std::intptr_t host_callback(plugkit::vst2::EffectRecord* effect, std::int32_t opcode,
                                       std::int32_t index, std::intptr_t value, void* ptr,
                                       float opt);
    std::intptr_t answer(std::int32_t opcode, std::int32_t index, void* ptr);
    void record(const HostCall& call);
    std::string get_text(plugkit::vst2::EffOp op, std::int32_t index);

    HostConfig _config;
    plugkit::vst2::EffectRecord* _effect = nullptr;
    std::thread::id _owner_thread;
    plugkit::vst2::TimeInfo _time{};
    double _sample_rate = 44100.0;
    std::int32_t _block_size = 1024;
    bool _resumed = false;
    mutable std::mutex _calls_lock;
    std::vector<HostCall> _calls;
};

struct HostedEffect::Created {
    std::unique_ptr<HostedEffect> effect; // null on failure
    LoadError error = LoadError::none;
};

} // namespace vst2host
