#pragma once

#include <cfenv>

namespace sys {

// Switches the processor's floating-point rounding mode to round-to-nearest for the guard's
// lifetime and restores the caller's mode afterwards, also when an error unwinds. Hosts may
// call with another mode set; the DSP code assumes round-to-nearest. No allocation, no lock.
class RoundingModeGuard {
public:
    RoundingModeGuard() : _saved(std::fegetround()) {
        if (_saved != FE_TONEAREST) {
            std::fesetround(FE_TONEAREST);
        }
    }
    ~RoundingModeGuard() {
        if (_saved != FE_TONEAREST) {
            std::fesetround(_saved);
        }
    }
    RoundingModeGuard(const RoundingModeGuard&) = delete;
    RoundingModeGuard& operator=(const RoundingModeGuard&) = delete;

private:
    int _saved;
};

} // namespace sys
