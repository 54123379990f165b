#pragma once

#include <cstdint>
#include <string>

namespace widgetry {

// How knobs read the pointer during a drag, a process-wide option kept in the maker's
// persistent key list (the key path the adapter gives, value "MouseCompatibility"):
// 0 = relative reading (the window hides the pointer and reports motion; the default),
// 1 = absolute reading (plain capture, the knob computes the motion itself).
// Editor thread.
class MouseCompatibility {
public:
    static constexpr std::int32_t relative = 0;
    static constexpr std::int32_t absolute = 1;

    // The option, read from the key list below the key path on the first call of the process
    // (a knob's first drag); relative while no key path is given.
    static std::int32_t get();
    // Where the option is kept: the maker's key path, given by the adapter that opens the
    // editor. Editor thread.
    static void set_key_path(const std::string& key_path);
    // Reads the key list below key_path now: a text starting with the decimal 0 or 1 is taken;
    // anything else, or a missing value, gives 0 and writes "0" back. A key list that cannot be
    // opened gives 0. The result becomes the process's option.
    static std::int32_t read(const std::string& key_path);
    // Replaces the option for the rest of the process (tools and tests).
    static void set(std::int32_t mode);
};

} // namespace widgetry
