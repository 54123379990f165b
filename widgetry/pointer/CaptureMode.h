#pragma once

#include <cstdint>

namespace widgetry {

// Modes of a pointer capture.
namespace capture_mode {
inline constexpr std::int32_t plain = 0;
// The pointer is hidden while captured.
inline constexpr std::int32_t hidden = 1;
// Endless drag: the pointer is hidden, the holder receives relative motion and the window keeps
// re-centring the pointer so that it never reaches the screen's edge.
inline constexpr std::int32_t relative = 2;
} // namespace capture_mode

} // namespace widgetry
