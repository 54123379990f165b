#pragma once

#include <cstdint>

namespace widgetry {

// Bit masks of the pointer messages.
namespace mouse_button {
inline constexpr std::uint32_t left = 1;
inline constexpr std::uint32_t right = 2;
inline constexpr std::uint32_t middle = 4;
} // namespace mouse_button

namespace key_modifier {
inline constexpr std::uint32_t control = 1;
inline constexpr std::uint32_t shift = 2;
} // namespace key_modifier

} // namespace widgetry
