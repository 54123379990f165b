#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resources::pictures {

// One APIC resource: its name in the module and its bytes.
struct GeneratedResource {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The nine pictures and fonts of the editor, drawn deterministically.
std::vector<GeneratedResource> generate_pictures();

} // namespace resources::pictures
