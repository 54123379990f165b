/*
 * Draws and erases one progress line on standard error: a monotonic clock limits how often it is
 * redrawn, and the shared drawn flag tells whether there is a line to clear.
 */
#include "host/render/ProgressBar.h"

#include <cstdio>
#include <string>

namespace render {

namespace {

constexpr int bar_width = 40;
constexpr auto redraw_interval = std::chrono::milliseconds(100);

} // namespace

// A total of 0 or less turns the bar off, which also keeps draw from dividing by zero.
ProgressBar::ProgressBar(bool enabled, std::int64_t total_frames, double sample_rate)
    : _enabled(enabled && total_frames > 0), _total(total_frames), _rate(sample_rate) {}

void ProgressBar::update(std::int64_t done_frames) {
    if (!_enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (_drawn && now - _last_draw < redraw_interval) {
        return;
    }
    _last_draw = now;
    draw(done_frames);
}

void ProgressBar::draw(std::int64_t done_frames) {
    const double share = static_cast<double>(done_frames) / static_cast<double>(_total);
    const int filled = static_cast<int>(share * bar_width);
    std::string bar(static_cast<std::size_t>(filled), '#');
    // Pads with dots, or cuts back to 40 characters when the frames done exceed the total.
    bar.resize(bar_width, '.');
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f / %.1f s", bar.c_str(),
                 static_cast<int>(share * 100.0), static_cast<double>(done_frames) / _rate,
                 static_cast<double>(_total) / _rate);
    std::fflush(stderr);
    _drawn = true;
}

void ProgressBar::finish() {
    if (_drawn) {
        // Overwrites 70 columns with blanks, then returns to the first.
        std::fprintf(stderr, "\r%*s\r", bar_width + 30, "");
        std::fflush(stderr);
        _drawn = false;
    }
}

} // namespace render
