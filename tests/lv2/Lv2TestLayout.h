#pragma once

// Where the bundle's plug-in keeps its ports and what its face measures, as the LV2 tests
// that play a host need them.

#include <cstdint>

namespace lv2test {

inline constexpr const char* plugin_uri = "urn:quarnix:felinade";
inline constexpr std::uint32_t first_control = 4; // after the four audio ports
inline constexpr std::uint32_t nbr_controls = 6;
inline constexpr std::uint32_t control_port = 10; // the atom input
inline constexpr std::uint32_t notify_port = 11;  // the atom output
// The control ports' symbols, in port order.
inline constexpr const char* control_symbols[nbr_controls] = {
    "tempo", "bof", "gauloises", "nuclear_power", "oignons", "vin_rouge"};
inline constexpr int face_width = 512;
inline constexpr int face_height = 384;

} // namespace lv2test
