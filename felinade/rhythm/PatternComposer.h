#pragma once

#include "felinade/RndGen.h"
#include "felinade/rhythm/Pattern.h"

namespace felinade {

// Shortest sustain loops are 2^−(1 + loop_shift) beats; cleared steps carry −loop_shift as their
// period and loop.
inline constexpr int loop_shift = 2;

// Rewrites steps 0 … length − 1 of the pattern with a new random rhythm: regular or irregular
// hits, a few flipped runs, then groups of 4 or 8 steps where each hit is a short pitched loop
// and each sustain holds a longer loop to the end of its group. nuclear_level (0 or 1) biases
// it towards resonance, wide cutoffs and crush. Draws a bounded number of values from rnd in a
// fixed order, so equal generators compose equal patterns. Never allocates.
void compose_pattern(Pattern& pattern, RndGen& rnd, float nuclear_level);

} // namespace felinade
