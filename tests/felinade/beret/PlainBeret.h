#pragma once

#include "felinade/beret/BeretChain.h"
#include "felinade/beret/BeretFilterCore.h"

namespace felinade::reference {

// The Beret as it rendered before its passes were pipelined: each pass (delay read, the two
// upsamplers, the filter core, the two downsamplers, DC remover and limiter, ring write) runs
// over a whole chunk of up to 64 frames before the next starts. Kept as the model the shipping
// Beret must match bit for bit, and as the "before" side of the paired benchmarks. Settings as
// for the Beret (BeretChain).
class PlainBeret : public BeretChain {
public:
    // Renders n ≥ 0 frames at offset; n = 0 renders nothing.
    void process(int offset, int n);

private:
    void render_chunk(float* out, const float* in, int n);

    // Frames rendered stage by stage: each stage runs over the whole chunk so that its work
    // overlaps within the stage instead of waiting on the filter core's chain.
    static constexpr int chunk_frames = 64;

    // Scratch of one chunk at the base, twice and four times the rate.
    float _base[chunk_frames] = {};
    float _twice[chunk_frames * 2] = {};
    float _oversampled[chunk_frames * BeretFilterCore::oversampling] = {};
};

} // namespace felinade::reference
