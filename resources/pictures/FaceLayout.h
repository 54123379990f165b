#pragma once

#include <array>
#include <string_view>

namespace resources::pictures {

// Where the editor places its controls, and the knob pictures that go with them.
struct KnobLayout {
    std::string_view picture; // resource name
    int width, height;        // picture size
    int hotspot_x, hotspot_y; // the cap's centre, which lands on the anchor
    int anchor_x, anchor_y;   // in the face
    int box;                  // half size of the control's square box
    double angle_offset;      // turns the editor adds to the knob angle
    double cap_radius;        // pixels
    std::string_view label;
};

inline constexpr std::array<KnobLayout, 4> knob_layouts = {{
    {"KN_01_SPN", 73, 69, 36, 34, 294, 226, 40, 0.5417, 32.5, "BOF"},
    {"KN_02_SPN", 35, 41, 18, 22, 57, 150, 24, 0.125, 15.0, "GAULOISES"},
    {"KN_03_SPN", 40, 39, 20, 19, 64, 223, 24, 0.575, 18.0, "OIGNONS"},
    {"KN_04_SPN", 56, 53, 29, 27, 64, 294, 32, 0.375, 24.5, "VIN ROUGE"},
}};

// Turns (counter-clockwise from 3 o'clock) in which a knob picture's indicator points
// unturned: with the editor's angle offset the knob then points lower left at value 0.
inline constexpr double value_zero_turns = 0.625;
inline constexpr double indicator_turns(const KnobLayout& k) {
    return value_zero_turns - k.angle_offset;
}

// The switch: its box in the face, and the picture size of each state.
inline constexpr int switch_x = 334, switch_y = 74, switch_width = 39, switch_height = 25;
inline constexpr int switch_picture_width = 31, switch_picture_height = 25;
inline constexpr int switch_on_shift = 8; // the on picture's hotspot is (−8, 0)

inline constexpr int face_width = 512, face_height = 384;
inline constexpr int arrow_size = 20, arrow_hotspot = 9;

} // namespace resources::pictures
