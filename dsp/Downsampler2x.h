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

    float process_sample(float s0, float s1) override { return run(_x, _y, s0, s1); }

    // Same result as process_sample on each pair; the states stay in registers for the run.
    void process_block(float* out, const float* in, int nbr_out) override {
        std::array<float, N> x = _x;
        std::array<float, N> y = _y;
        for (int i = 0; i < nbr_out; ++i) {
            out[i] = run(x, y, in[2 * i], in[2 * i + 1]);
        }
        _x = x;
        _y = y;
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
    [[gnu::always_inline]] float run(std::array<float, N>& x, std::array<float, N>& y, float s0,
                                     float s1) const {
        float a = s1;
        float b = s0;
        // The paths are independent: advancing them alternately lets their chains overlap.
#pragma GCC unroll 8
        for (std::size_t j = 0; j + 1 < N; j += 2) {
            a = process_allpass(_coef[j], a, x[j], y[j]);
            b = process_allpass(_coef[j + 1], b, x[j + 1], y[j + 1]);
        }
        if constexpr (N % 2 != 0) {
            a = process_allpass(_coef[N - 1], a, x[N - 1], y[N - 1]);
        }
        return (a + b) * 0.5f;
    }

    std::array<float, N> _coef{};
    std::array<float, N> _x{};
    std::array<float, N> _y{};
};

} // namespace dsp
