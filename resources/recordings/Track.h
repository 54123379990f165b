#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace resources::recordings {

// A control value over the course of a segment: anchors (position in 0..1 of the segment,
// value), read by linear interpolation and held flat beyond the first and last anchors.
class Track {
public:
    Track(double constant = 0.0) : _anchors{{0.0, constant}} {}
    Track(std::initializer_list<std::pair<double, double>> anchors) : _anchors(anchors) {}

    void add(double position, double value) { _anchors.emplace_back(position, value); }
    double at(double position) const;
    double max() const;
    // A track whose every value is f(value), anchor by anchor.
    template <class F>
    Track map(F f) const {
        Track out;
        out._anchors.clear();
        for (const auto& [x, y] : _anchors) {
            out._anchors.emplace_back(x, f(y));
        }
        return out;
    }

private:
    std::vector<std::pair<double, double>> _anchors;
};

inline double Track::at(double position) const {
    if (position <= _anchors.front().first) {
        return _anchors.front().second;
    }
    for (std::size_t i = 1; i < _anchors.size(); ++i) {
        const auto& [x1, y1] = _anchors[i];
        if (position < x1) {
            const auto& [x0, y0] = _anchors[i - 1];
            const double span = x1 - x0;
            return span > 0.0 ? y0 + (y1 - y0) * (position - x0) / span : y1;
        }
    }
    return _anchors.back().second;
}

inline double Track::max() const {
    double m = _anchors.front().second;
    for (const auto& anchor : _anchors) {
        m = anchor.second > m ? anchor.second : m;
    }
    return m;
}

} // namespace resources::recordings
