#pragma once

namespace felinade {

// One step of a rhythm pattern: how the Beret loops and sounds from this step on.
// An inactive step changes nothing: the previous active step keeps sounding.
struct PatternStep {
    // Beats between re-openings of the gate (> 0 when active).
    double period = 0.25;
    // Beats the gate stays open, and the Beret's delay (≤ period when active).
    double loop = 0.25;
    // Filter cutoff at the start of the step and after one period, in log2 of Hz.
    float cutoff_start = 10.0f;
    float cutoff_end = 10.0f;
    float resonance = 0.0f;
    float crush = 0.0f;
    bool active = false;
};

} // namespace felinade
