#pragma once

#include "dsp/AllpassStage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace dsp {

// Two-times interpolator, N all-pass coefficients (N ≥ 2; the effect uses 3 and 8).
// Both paths take every input sample; path A (even coefficients) gives the first output sample,
// path B (odd coefficients) the second. State is zero at construction; never allocates.
template <int N>
class Upsampler2x {
    static_assert(N >= 2, "each path needs at least one stage");

public:
    // Coefficient i goes to stage i/2 of path A when i is even, of path B when odd.
    // Only the first N entries are read.
    void set_coefs(const std::vector<double>& coefs) {
        const std::size_t count = std::min(coefs.size(), std::size_t{N});
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t stage = (i % 2 == 0) ? i / 2 : nbr_a + i / 2;
            _stage[stage].coef = static_cast<float>(coefs[i]);
        }
    }

    // One input sample in, two output samples out (out_a first in time).
    void process_sample(float& out_a, float& out_b, float in) { run(_stage, out_a, out_b, in); }

    // Same result as process_sample on each input; writes 2·nbr_in samples to out.
    void process_block(float* out, const float* in, int nbr_in) {
        std::array<Stage, N> stage = _stage;
        for (int i = 0; i < nbr_in; ++i, out += 2) {
            run(stage, out[0], out[1], in[i]);
        }
        _stage = stage;
    }

    void clear_buffers() {
        for (Stage& stage : _stage) {
            stage.prev_in = 0.0f;
            stage.prev_out = 0.0f;
        }
    }

private:
    struct Stage {
        float coef = 0.0f;
        float prev_in = 0.0f;
        float prev_out = 0.0f;
    };

    static float run_stage(Stage& stage, float in) {
        return process_allpass(stage.coef, in, stage.prev_in, stage.prev_out);
    }

    [[gnu::always_inline]] static void run(std::array<Stage, N>& stage, float& out_a, float& out_b,
                                           float in) {
        float a = in;
        float b = in;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < nbr_b; ++k) {
            a = run_stage(stage[k], a);
            b = run_stage(stage[nbr_a + k], b);
        }
        if constexpr (nbr_a > nbr_b) {
            a = run_stage(stage[nbr_a - 1], a);
        }
        out_a = a;
        out_b = b;
    }

    // Path A holds the even coefficients: one stage more than path B when N is odd.
    static constexpr std::size_t nbr_a = (N + 1) / 2;
    static constexpr std::size_t nbr_b = N / 2;

    std::array<Stage, N> _stage{};
};

} // namespace dsp
