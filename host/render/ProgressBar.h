#pragma once

// A one-line progress bar on standard error, redrawn at most ten times a second.

#include <chrono>
#include <cstdint>

namespace render {

class ProgressBar {
public:
    // Shows nothing unless `enabled` (standard error is a terminal and the user wants it).
    ProgressBar(bool enabled, std::int64_t total_frames, double sample_rate);
    void update(std::int64_t done_frames);
    // Clears the line.
    void finish();

private:
    void draw(std::int64_t done_frames);

    bool _enabled;
    std::int64_t _total;
    double _rate;
    std::chrono::steady_clock::time_point _last_draw{};
    bool _drawn = false;
};

} // namespace render
