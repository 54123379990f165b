#pragma once

#include <cstdint>

namespace widgetry {

// How knobs read the pointer during a drag, a process-wide option kept in the maker's
// persistent key list ("Quarnix", value "MouseCompatibility"):
// 0 = relative reading (the window hides the pointer and reports motion; the default),
// 1 = absolute reading (plain capture, the knob computes the motion itself).
// Editor thread.
class MouseCompatibility {
public:
    static constexpr std::int32_t relative = 0;
    static constexpr std::int32_t absolute = 1;

    // The option, read from the key list on the first call of the process.
    static std::int32_t get();
    // Reads the key list now: a text starting with the decimal 0 or 1 is taken; anything else,
    // or a missing value, gives 0 and writes "0" back. A key list that cannot be opened gives
    // 0. The result becomes the process's option.
    static std::int32_t read();
    // Replaces the option for the rest of the process (tools and tests).
    static void set(std::int32_t mode);
};

} // namespace widgetry
