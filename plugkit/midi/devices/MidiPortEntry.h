#pragma once

#include <cstdint>
#include <string>

namespace plugkit {

// One port in the device selector's lists.
struct MidiPortEntry {
    std::string name;
    std::int32_t word = 0;
};

} // namespace plugkit
