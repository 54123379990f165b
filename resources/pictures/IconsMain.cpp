// Writes the application's icon at each size given as <folder>/felinade-<size>.png, with
// transparency outside the tile.
//
// usage: felinade_icons <folder> <size>...

#include "resources/pictures/Icon.h"
#include "widgetry/pictures/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The canvas as 0xAARRGGBB pixels: grey from the ink, alpha from the coverage.
std::vector<std::uint32_t> to_rgba(const resources::pictures::Canvas& canvas) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(canvas.get_width()) *
                   static_cast<std::size_t>(canvas.get_height()));
    // Clamping comes before scaling because a value above 1.0 would exceed 255 and spill into the
    // neighbouring channel when packed. Rounding is to nearest, so 0.5 gives 127.5 and then 128.
    const auto to_byte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    for (int y = 0; y < canvas.get_height(); ++y) {
        for (int x = 0; x < canvas.get_width(); ++x) {
            const std::uint32_t grey = to_byte(canvas.get_ink(x, y));
            const std::uint32_t alpha = to_byte(canvas.get_coverage(x, y));
            // Equal red, green and blue make the grey: ink 0.5 at full coverage packs to
            // 0xFF808080.
            pixels.push_back((alpha << 24) | (grey << 16) | (grey << 8) | grey);
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int max_size = 1024;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <size>...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        // Text that doesn't start with a number becomes 0, which the range check below rejects.
        const int size = std::atoi(argv[i]);
        // Sizes are checked one by one as they are reached, so icons written before a bad size
        // stay on disk.
        if (size <= 0 || size > max_size) {
            std::fprintf(stderr, "%s: no icon size\n", argv[i]);
            return 2;
        }
        const resources::pictures::Canvas icon = resources::pictures::draw_icon(size);
        const std::string path =
            std::string(argv[1]) + "/felinade-" + std::to_string(size) + ".png";
        // The temporary pixel vector lives until the whole condition is evaluated, so its data
        // pointer stays valid throughout the call.
        if (!widgetry::write_png(path, icon.get_width(), icon.get_height(), to_rgba(icon).data(),
                                 widgetry::PngChannels::rgba)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
