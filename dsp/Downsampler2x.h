#pragma once

#include "dsp/AllpassStage.h"
#include "dsp/Downsampler2xInterface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsp {

// Two-times decimator, N all-pass coefficients (N ≥ 2; the effect uses 3 and 8).
// Stage j uses coefficient j; even stages form path A (fed by the second sample of a pair),
// odd stages path B (fed by the first). The output is the mean of the two paths.
// State is a few floats, zero at construction; nothing allocates after construction.
template <int N>
class Downsampler2x final : public Downsampler2xInterface {
    static_assert(N >= 2, "each path needs at least one stage");

public:
    void set_coefs(const std::vector<double>& coefs) override {
        const std::size_t count = std::min(coefs.size(), _coef.size());
        for (std::size_t j = 0; j < count; ++j) {
            _coef[j] = static_cast<float>(coefs[j]);
        }
    }

    int set_coefs(const float* coefs) override {
        for (std::size_t j = 0; j < _coef.size(); ++j) {
            _coef[j] = coefs[j];
        }
        return N;
    }

    float process_sample(float s0, float s1) override {
        std::array<float, N> y = _y;
        float x_a = _x[0];
        float x_b = _x[1];
        const float out = run(x_a, x_b, y, s0, s1);
        store(x_a, x_b, y);
        return out;
    }

    // Same result as process_sample on each pair; the states stay in registers for the run.
    void process_block(float* out, const float* in, int nbr_out) override {
        std::array<float, N> y = _y;
        float x_a = _x[0];
        float x_b = _x[1];
        for (int i = 0; i < nbr_out; ++i, in += 2) {
            out[i] = run(x_a, x_b, y, in[0], in[1]);
        }
        store(x_a, x_b, y);
    }

    void clear_buffers() override {
        _x.fill(0.0f);
        _y.fill(0.0f);
    }

    bool check_state() const override {
        constexpr std::uint32_t exponent_bits = 0x7F800000U;
        for (const float y : _y) {
            const auto bits = std::bit_cast<std::uint32_t>(y);
            if ((bits & exponent_bits) == 0 && bits != 0) {
                return false;
            }
        }
        return true;
    }

private:
    // Stage j's previous input is the previous output of stage j − 2, the stage before it on
    // its path, so a run keeps only the outputs y and the previous inputs of the two first
    // stages (x_a of path A, x_b of path B): few enough values to stay in registers.
    [[gnu::always_inline]] float run(float& x_a, float& x_b, std::array<float, N>& y, float s0,
                                     float s1) const {
        float a = s1;
        float b = s0;
        float a_prev_in = x_a;
        float b_prev_in = x_b;
        x_a = s1;
        x_b = s0;
        // The paths are independent: advancing them alternately lets their chains overlap.
#pragma GCC unroll 8
        for (std::size_t j = 0; j + 1 < N; j += 2) {
            a = process_allpass_chained(_coef[j], a, a_prev_in, y[j]);
            b = process_allpass_chained(_coef[j + 1], b, b_prev_in, y[j + 1]);
        }
        if constexpr (N % 2 != 0) {
            a = process_allpass_chained(_coef[N - 1], a, a_prev_in, y[N - 1]);
        }
        return (a + b) * 0.5f;
    }

    void store(float x_a, float x_b, const std::array<float, N>& y) {
        _x[0] = x_a;
        _x[1] = x_b;
        for (std::size_t j = 2; j < N; ++j) {
            _x[j] = y[j - 2];
        }
        _y = y;
    }

    std::array<float, N> _coef{};
    std::array<float, N> _x{};
    std::array<float, N> _y{};
};

} // namespace dsp
