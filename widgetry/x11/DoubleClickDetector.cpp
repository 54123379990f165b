/*
 * Compares each press with the one stored before it, then either consumes the pair or stores the
 * new press as the next candidate.
 */
#include "widgetry/x11/DoubleClickDetector.h"

#include <cstdlib>

namespace widgetry {

std::uint32_t DoubleClickDetector::press(std::uint32_t button, Point position,
                                         std::uint32_t time_ms, int scale) {
    const std::int32_t reach = max_distance * scale;
    // Unsigned subtraction survives the timestamp wrap: 0x10 - 0xFFFFFFF0 is 32 ms.
    const bool pairs = button == _button && time_ms - _time_ms <= max_interval_ms &&
                       std::abs(position.x - _position.x) <= reach &&
                       std::abs(position.y - _position.y) <= reach;
    if (pairs) {
        _button = 0;
        return button;
    }
    _button = button;
    _position = position;
    _time_ms = time_ms;
    return 0;
}

} // namespace widgetry
