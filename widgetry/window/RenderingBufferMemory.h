#pragma once

#include "widgetry/window/RenderingBufferInterface.h"

#include <cstdint>
#include <vector>

namespace widgetry {

// A rendering buffer in plain memory, for tests, tools and headless windows. `present` has no
// screen to copy to: it only counts its calls and remembers the last destination and size, so
// that callers can check what was presented. Derive to do more with presented tiles.
class RenderingBufferMemory : public RenderingBufferInterface {
public:
    // Allocates width × height pixels (negative sizes count as 0), all set to fill.
    RenderingBufferMemory(std::int32_t width, std::int32_t height, std::uint32_t fill = 0);

    std::uint32_t* get_pixels() override { return _pixels.data(); }
    const std::uint32_t* get_pixels() const { return _pixels.data(); }
    void present(Point dest, Point size) override;

    // The pixel at (x, y); the coordinates must lie inside the buffer.
    std::uint32_t get_pixel(std::int32_t x, std::int32_t y) const;
    void fill(std::uint32_t value);

    std::int32_t get_nbr_presents() const { return _nbr_presents; }
    Point get_last_present_dest() const { return _last_dest; }
    Point get_last_present_size() const { return _last_size; }

private:
    std::vector<std::uint32_t> _pixels;
    std::int32_t _nbr_presents = 0;
    Point _last_dest;
    Point _last_size;
};

} // namespace widgetry
