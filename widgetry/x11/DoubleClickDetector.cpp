#include "widgetry/x11/DoubleClickDetector.h"

#include <cstdlib>

namespace widgetry {

std::uint32_t DoubleClickDetector::press(std::uint32_t button, Point position,
                                         std::uint32_t time_ms) {
    const bool pairs = button == _button && time_ms - _time_ms <= max_interval_ms &&
                       std::abs(position.x - _position.x) <= max_distance &&
                       std::abs(position.y - _position.y) <= max_distance;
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
