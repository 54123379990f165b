#pragma once

#include "widgetry/window/HeadlessWindow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// How many pixels of a window read back from the screen (0x00RRGGBB, row-major, width ×
// height) differ from the headless face painted at the same size.
inline std::size_t count_face_differences(const std::vector<std::uint32_t>& screen,
                                          const widgetry::HeadlessWindow& face, int width,
                                          int height) {
    std::size_t differ = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = screen[static_cast<std::size_t>(y * width + x)];
            differ += a != (face.get_pixel(x, y) & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return differ;
}

} // namespace test_support
