#pragma once

#include "resources/recordings/DetMath.h"

namespace resources::recordings {

// Feedback coefficients of a pole pair at freq_hz with bandwidth_hz (impulse invariant):
// y[n] = ... + b y[n-1] + c y[n-2], and the pole radius r.
struct PolePair {
    double b;
    double c;
    double r;

    PolePair(double freq_hz, double bandwidth_hz, double rate_hz)
        : r(detmath::exp(-detmath::pi * bandwidth_hz / rate_hz)) {
        c = -r * r;
        b = 2.0 * r * detmath::cos(detmath::two_pi * freq_hz / rate_hz);
    }
};

// Two-pole resonator of unity gain at DC (Klatt's cascade form). Direct form with the last two
// outputs as state, so coefficients may change on every call without a burst.
class Resonator {
public:
    void set(double freq_hz, double bandwidth_hz, double rate_hz) {
        const PolePair p(freq_hz, bandwidth_hz, rate_hz);
        _b = p.b;
        _c = p.c;
        _a = 1.0 - _b - _c;
    }
    double process(double x) {
        const double y = _a * x + _b * _y1 + _c * _y2;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    double _a = 1.0, _b = 0.0, _c = 0.0;
    double _y1 = 0.0, _y2 = 0.0;
};

// The inverse of a resonator (a pair of zeros), unity gain at DC; state is the last two inputs.
class AntiResonator {
public:
    void set(double freq_hz, double bandwidth_hz, double rate_hz) {
        const PolePair p(freq_hz, bandwidth_hz, rate_hz);
        const double a = 1.0 - p.b - p.c;
        _a = 1.0 / a;
        _b = -p.b / a;
        _c = -p.c / a;
    }
    double process(double x) {
        const double y = _a * x + _b * _x1 + _c * _x2;
        _x2 = _x1;
        _x1 = x;
        return y;
    }

private:
    double _a = 1.0, _b = 0.0, _c = 0.0;
    double _x1 = 0.0, _x2 = 0.0;
};

// Two-pole band-pass with zeros at DC and Nyquist, gain about 1 at its centre: shapes noise.
class BandPass {
public:
    void set(double freq_hz, double bandwidth_hz, double rate_hz) {
        const PolePair p(freq_hz, bandwidth_hz, rate_hz);
        _b = p.b;
        _c = p.c;
        _g = 0.5 * (1.0 - p.r * p.r);
    }
    double process(double x) {
        const double y = _g * (x - _x2) + _b * _y1 + _c * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    double _g = 0.0, _b = 0.0, _c = 0.0;
    double _x1 = 0.0, _x2 = 0.0, _y1 = 0.0, _y2 = 0.0;
};

// One-pole low-pass of unity gain at DC: the source's extra spectral tilt.
class OnePole {
public:
    void set(double corner_hz, double rate_hz) {
        _k = 1.0 - detmath::exp(-detmath::two_pi * corner_hz / rate_hz);
    }
    double process(double x) {
        _y += _k * (x - _y);
        return _y;
    }

private:
    double _k = 1.0, _y = 0.0;
};

// First-order DC remover: y[n] = x[n] - x[n-1] + r y[n-1].
class DcBlocker {
public:
    void set(double corner_hz, double rate_hz) {
        _r = detmath::exp(-detmath::two_pi * corner_hz / rate_hz);
    }
    double process(double x) {
        const double y = x - _x1 + _r * _y1;
        _x1 = x;
        _y1 = y;
        return y;
    }

private:
    double _r = 0.995, _x1 = 0.0, _y1 = 0.0;
};

} // namespace resources::recordings
