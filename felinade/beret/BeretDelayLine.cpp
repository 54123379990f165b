#include "felinade/beret/BeretDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace felinade {

BeretDelayLine::BeretDelayLine() {
    set_sample_freq(_sample_freq);
}

void BeretDelayLine::set_sample_freq(double rate) {
    _sample_freq = rate;
    // Room for the longest delay plus the interpolation taps.
    const auto needed = static_cast<std::uint64_t>(std::ceil(rate / min_delay_freq)) + 4;
    std::uint32_t size = 1;
    while (size <= needed) {
        size <<= 1;
    }
    if (size != _size) {
        auto* ring = static_cast<float*>(std::calloc(std::size_t{size} + nbr_guard, sizeof(float)));
        if (ring == nullptr) {
            throw std::bad_alloc();
        }
        _ring.reset(ring);
        _size = size;
        _mask = size - 1;
        _nbr_written = 0;
    } else {
        clear_ring();
    }
    set_delay_time(1.0 / _delay_freq);
}

void BeretDelayLine::clear_ring() {
    if (_nbr_written != 0) {
        std::fill_n(_ring.get(), std::size_t{_size} + nbr_guard, 0.0f);
        _nbr_written = 0;
    }
}

void BeretDelayLine::set_delay_time(double time_s) {
    _delay_freq = 1.0 / time_s;
    // Also catches NaN: an unusable time falls back to the longest delay.
    if (!(_delay_freq >= min_delay_freq)) {
        _delay_freq = min_delay_freq;
    }
    _delay_pos = _sample_freq / _delay_freq + 1.0;
    update_weights();
}

void BeretDelayLine::set_feedback(float g) {
    _feedback = g;
    for (int j = 0; j < nbr_taps; ++j) {
        _w[j] = _feedback * _h[j];
    }
}

void BeretDelayLine::update_weights() {
    // Integer part N and fraction d of the delay; the taps sit at N, N − 1, N − 2, N − 3 samples
    // back, and the Lagrange polynomial is evaluated at x = d + 1 over them.
    _delay_int = static_cast<std::int32_t>(std::ceil(_delay_pos));
    const double d = _delay_int - _delay_pos;
    _h[0] = static_cast<float>(-(d - 1.0) * d * (d - 2.0) / 6.0);
    _h[1] = static_cast<float>((d + 1.0) * (d - 2.0) * (d - 1.0) / 2.0);
    _h[2] = static_cast<float>(-(d + 1.0) * (d - 2.0) * d / 2.0);
    _h[3] = static_cast<float>((d - 1.0) * d * (d + 1.0) / 6.0);
    set_feedback(_feedback);
}

} // namespace felinade
