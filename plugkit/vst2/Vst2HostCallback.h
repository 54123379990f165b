#pragma once

#include "plugkit/vst2/Vst2Abi.h"

#include <cstdint>
#include <string>

namespace plugkit::vst2 {

// The plug-in's side of the host callback: every request the plug-in makes of the host.
// Without a callback nothing is sent and every query answers 0 (or an empty text).
// Thread: the caller's; the host decides what is safe where (automate, get_time and
// process_events are made on the audio thread by hosts' design).
class Vst2HostCallback {
public:
    Vst2HostCallback(HostCallbackFn callback, EffectRecord* effect)
        : _callback(callback), _effect(effect) {}

    bool is_present() const { return _callback != nullptr; }

    std::intptr_t call(HostOp op, std::int32_t index = 0, std::intptr_t value = 0,
                       void* ptr = nullptr, float opt = 0.0f) const;
    // A request made before any effect exists (the entry's version check).
    static std::intptr_t call_without_effect(HostCallbackFn callback, HostOp op);

    // Host indices, normalized values.
    void automate(std::int32_t host_index, float value) const;
    void begin_edit(std::int32_t host_index) const;
    void end_edit(std::int32_t host_index) const;
    void update_display() const;
    void need_idle() const;
    void want_midi() const;
    // The host's time record for the wanted flags (time_flag), or null.
    const TimeInfo* get_time(std::int32_t wanted_flags) const;
    // index: the channel; output selects the output side. 0 means connected.
    std::intptr_t pin_connected(std::int32_t channel, bool output) const;
    std::int32_t get_num_automatable_parameters() const;
    std::int32_t get_parameter_quantization() const;
    std::intptr_t process_events(Events& events) const;
    std::intptr_t can_do(const char* text) const;
    bool size_window(std::int32_t width, std::int32_t height) const;
    std::string get_vendor_string() const;
    std::string get_product_string() const;
    // The plug-in's directory as the host gives it; empty when it gives none.
    std::string get_directory() const;

private:
    std::string get_text(HostOp op) const;

    HostCallbackFn _callback;
    EffectRecord* _effect;
};

} // namespace plugkit::vst2
