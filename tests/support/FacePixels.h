#pragma once

#include "widgetry/window/HeadlessWindow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// How many pixels of a screen capture (0x00RRGGBB, row-major, screen_width pixels a row)
// differ from the headless face painted at its own size, the face against the capture's
// top-left.
inline std::size_t count_face_differences(const std::vector<std::uint32_t>& screen,
                                          int screen_width, const widgetry::HeadlessWindow& face) {
    std::size_t differ = 0;
    const widgetry::Point size = face.get_framebuffer_size();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const std::uint32_t a =
                screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_width) +
                       static_cast<std::size_t>(x)];
            differ += a != (face.get_pixel(x, y) & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return differ;
}

} // namespace test_support
