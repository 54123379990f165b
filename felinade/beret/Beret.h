#pragma once

#include "felinade/beret/BeretChain.h"

namespace felinade {

// The sound-making core: a feedback delay whose loop runs through the four-times oversampled
// filter core, a DC remover and an RMS limiter. Gate open: the input enters as it is and the loop
// echoes it with the Vin Rouge feedback. Gate closed: the loop holds its content with the held
// feedback, and the input enters only through the drive, limited to [−1.25, 1]. The settings,
// threads and preconditions are those of BeretChain.
class Beret : public BeretChain {
public:
    // Renders n ≥ 0 frames at offset; n = 0 renders nothing. Never allocates.
    void process(int offset, int n);

private:
    class FramePasses;

    void render_in_order(FramePasses& passes, float* out, const float* in, int n);
    void render_pipelined(FramePasses& passes, float* out, const float* in, int n);
};

} // namespace felinade
