#pragma once

#include "widgetry/tree/Point.h"

#include <cstdint>

namespace widgetry {

// Finds double-clicks in a stream of button presses, for platforms whose server reports only
// presses: a press of the same button within max_interval_ms of the previous press and within
// max_distance pixels of it (on each axis; times the face's scale) is a double-click. The press
// after a double-click starts afresh, so a third quick click is a single one again. Times are the
// server's millisecond timestamps (wrapping).
class DoubleClickDetector {
public:
    static constexpr std::uint32_t max_interval_ms = 400;
    static constexpr std::int32_t max_distance = 4;

    // A press of button (one mouse_button bit) at position; answers button when it completes a
    // double-click, else 0.
    std::uint32_t press(std::uint32_t button, Point position, std::uint32_t time_ms, int scale = 1);
    void reset() { _button = 0; }

private:
    std::uint32_t _button = 0; // 0: no press to pair with
    Point _position;
    std::uint32_t _time_ms = 0;
};

} // namespace widgetry
