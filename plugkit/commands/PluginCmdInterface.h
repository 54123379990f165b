#pragma once

#include <cstdint>

namespace plugkit {

class ProgramSlot;

// Priorities of the sources of parameter changes; larger wins while a claim holds.
namespace priority {
inline constexpr std::int32_t gesture_end_test = 1;
inline constexpr std::int32_t gui_reset = 1;
inline constexpr std::int32_t gui_glide = 50;
inline constexpr std::int32_t host = 100;
inline constexpr std::int32_t midi = 125;
inline constexpr std::int32_t program = 200;
inline constexpr std::int32_t gui_gesture = 200;
} // namespace priority

// The one path through which every parameter change goes (host, MIDI, programs, editor).
// Indices are internal, values normalized. Callable from the audio thread (MIDI, host
// automation), the dispatcher, the editor's and the background thread; each operation is
// atomic with respect to the others, and set_param never blocks the audio thread for long.
class PluginCmdInterface {
public:
    virtual ~PluginCmdInterface() = default;

    // Would a change with this priority be taken now? No state change.
    virtual bool can_take(int index, std::int32_t prio) = 0;
    // Claims the parameter for this priority now.
    virtual bool take(int index, std::int32_t prio) = 0;
    virtual void release(int index, std::int32_t prio) = 0;
    // Changes the parameter without reporting it to the host; true when taken.
    virtual bool set_param(int index, float value, std::int32_t prio) = 0;
    // Reports a change to the host (MIDI echo, gesture, automate); answers 1.
    virtual std::int32_t notify_host(int index, float value) = 0;
    virtual bool set_param_and_notify(int index, float value, std::int32_t prio) = 0;
    virtual void load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                              bool tell_host) = 0;
};

} // namespace plugkit
