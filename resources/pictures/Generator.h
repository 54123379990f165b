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

// The scales the pictures are drawn at: the face at its size and at twice its size.
inline constexpr int picture_scales[] = {1, 2};
// What a picture's name carries at a scale: nothing at 1, "_2X" at 2 ("BKG_2X").
std::string get_scale_suffix(int scale);

// The nine pictures and fonts of the editor at every scale, each drawn for its size,
// deterministically: the set at scale 1, then the set at scale 2.
std::vector<GeneratedResource> generate_pictures();

} // namespace resources::pictures
