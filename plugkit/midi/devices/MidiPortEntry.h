#pragma once

#include <cstdint>
#include <string>

namespace plugkit {

// One port in the device selector's lists: the name the menus show and configuration files
// choose it by, and another name a file may choose it by (empty for none).
struct MidiPortEntry {
    std::string name;
    std::int32_t word = 0;
    std::string alias;
};

} // namespace plugkit
