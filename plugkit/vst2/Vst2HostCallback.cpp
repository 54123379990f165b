/*
 * Sends the plug-in's requests to the host through one C function pointer. The named methods
 * choose an opcode, place their arguments in the generic index, value, pointer and float slots,
 * and convert the integer answer back; all of them end in call, the one place that tests for a
 * missing callback.
 */
#include "plugkit/vst2/Vst2HostCallback.h"

#include <cstring>

namespace plugkit::vst2 {

namespace {

// Filter of audioMasterWantMidi: MIDI events wanted.
constexpr std::intptr_t want_midi_filter = 1;

} // namespace

// The stored effect pointer goes along with each request, so the host can tell which plug-in is
// asking.
std::intptr_t Vst2HostCallback::call(HostOp op, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt) const {
    if (_callback == nullptr) {
        return 0;
    }
    return _callback(_effect, static_cast<std::int32_t>(op), index, value, ptr, opt);
}

// Builds a temporary wrapper with a null effect, so the host receives null where it would normally
// find the record.
std::intptr_t Vst2HostCallback::call_without_effect(HostCallbackFn callback, HostOp op) {
    return Vst2HostCallback(callback, nullptr).call(op);
}

void Vst2HostCallback::automate(std::int32_t host_index, float value) const {
    call(HostOp::automate, host_index, 0, nullptr, value);
}

void Vst2HostCallback::begin_edit(std::int32_t host_index) const {
    call(HostOp::begin_edit, host_index);
}

void Vst2HostCallback::end_edit(std::int32_t host_index) const {
    call(HostOp::end_edit, host_index);
}

void Vst2HostCallback::update_display() const {
    call(HostOp::update_display);
}

void Vst2HostCallback::need_idle() const {
    call(HostOp::need_idle);
}

void Vst2HostCallback::want_midi() const {
    call(HostOp::want_midi, 0, want_midi_filter);
}

// The flags travel in the value slot. An answer of 0, also given when there is no callback,
// becomes a null pointer, so callers must test the result.
const TimeInfo* Vst2HostCallback::get_time(std::int32_t wanted_flags) const {
    // The binary interface answers pointers as integers.
    return reinterpret_cast<const TimeInfo*>( // NOLINT(performance-no-int-to-ptr)
        call(HostOp::get_time, 0, wanted_flags));
}

std::intptr_t Vst2HostCallback::pin_connected(std::int32_t channel, bool output) const {
    return call(HostOp::pin_connected, channel, output ? 1 : 0);
}

std::int32_t Vst2HostCallback::get_num_automatable_parameters() const {
    return static_cast<std::int32_t>(call(HostOp::get_num_automatable_parameters));
}

std::int32_t Vst2HostCallback::get_parameter_quantization() const {
    return static_cast<std::int32_t>(call(HostOp::get_parameter_quantization));
}

std::intptr_t Vst2HostCallback::process_events(Events& events) const {
    return call(HostOp::process_events, 0, 0, &events);
}

std::intptr_t Vst2HostCallback::can_do(const char* text) const {
    // The host reads the text only; the callback's pointer argument is not const.
    return call(HostOp::can_do, 0, 0, const_cast<char*>(text));
}

// Width travels as index and height as value; any non-zero answer counts as success.
bool Vst2HostCallback::size_window(std::int32_t width, std::int32_t height) const {
    return call(HostOp::size_window, width, height) != 0;
}

std::string Vst2HostCallback::get_text(HostOp op) const {
    // Hosts write at most 63 characters and the terminator; the spare bytes and the forced
    // terminator guard against hosts that write more or forget it.
    char text[text_len::vendor_string * 2] = {};
    // The buffer starts zeroed, so a host that writes nothing yields an empty string. The numeric
    // answer is ignored.
    call(op, 0, 0, text);
    text[sizeof(text) - 1] = '\0';
    return text;
}

std::string Vst2HostCallback::get_vendor_string() const {
    return get_text(HostOp::get_vendor_string);
}

std::string Vst2HostCallback::get_product_string() const {
    return get_text(HostOp::get_product_string);
}

std::string Vst2HostCallback::get_directory() const {
    const auto* dir = reinterpret_cast<const char*>( // NOLINT(performance-no-int-to-ptr)
        call(HostOp::get_directory));
    // The text is copied at once, so the result doesn't depend on how long the host keeps its own
    // string.
    return dir != nullptr ? std::string(dir) : std::string();
}

} // namespace plugkit::vst2
