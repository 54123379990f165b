#pragma once

#include "felinade/rhythm/PatternStep.h"

#include <array>

namespace felinade {

// Up to 32 steps and the number of them in use. Never allocates.
class Pattern {
public:
    static constexpr int max_length = 32;

    // n in [1, 32]; values outside are brought into that range.
    void set_length(int n) { _length = (n < 1) ? 1 : (n > max_length ? max_length : n); }
    int get_length() const { return _length; }
    // index in [0, 31].
    PatternStep& use_step(int index) { return _steps[static_cast<std::size_t>(index)]; }
    const PatternStep& use_step(int index) const { return _steps[static_cast<std::size_t>(index)]; }

private:
    std::array<PatternStep, max_length> _steps{};
    int _length = max_length;
};

} // namespace felinade
