#include "felinade/beret/Beret.h"

#include <array>
#include <cstddef>

namespace felinade {

// The passes one frame goes through, on copies of the filters that live for one call, so that
// the compiler may keep their states in registers. Every filter sees the same samples in the
// same order as if the frames were rendered one after the other; only the order of the passes
// of neighbouring frames changes, which no filter can tell.
class Beret::FramePasses {
public:
    // The four samples of one frame at four times the rate, in time order.
    using Quad = std::array<float, BeretFilterCore::oversampling>;

    explicit FramePasses(const Beret& beret)
        : _core(beret._core), _run(beret._core.begin_run()), _up1(beret._up1), _up2(beret._up2),
          _down1(beret._down1), _down2(beret._down2), _dc_killer(beret._dc_killer),
          _limiter(beret._limiter) {}

    // Hands the filters' states back at the end of the call.
    void store(Beret& beret) const {
        beret._core.end_run(_run);
        beret._up1 = _up1;
        beret._up2 = _up2;
        beret._down1 = _down1;
        beret._down2 = _down2;
        beret._dc_killer = _dc_killer;
        beret._limiter = _limiter;
    }

    // Base rate to twice: the first upsampler.
    [[gnu::always_inline]] void upsample_first(float x, float& twice_a, float& twice_b) {
        _up1.process_sample(twice_a, twice_b, x);
    }
    // One sample at twice the rate to two at four times: the second upsampler.
    [[gnu::always_inline]] void upsample_second(float twice, float& os_a, float& os_b) {
        _up2.process_sample(os_a, os_b, twice);
    }
    [[gnu::always_inline]] Quad upsample(float x) {
        float twice_a = 0.0f;
        float twice_b = 0.0f;
        upsample_first(x, twice_a, twice_b);
        Quad u{};
        upsample_second(twice_a, u[0], u[1]);
        upsample_second(twice_b, u[2], u[3]);
        return u;
    }

    [[gnu::always_inline]] float filter_sample(float u) { return _core.process_sample(_run, u); }
    [[gnu::always_inline]] Quad filter(const Quad& u) {
        Quad o{};
        for (std::size_t k = 0; k < u.size(); ++k) {
            o[k] = filter_sample(u[k]);
        }
        return o;
    }

    // Two samples at four times the rate to one at twice: the first downsampler.
    [[gnu::always_inline]] float downsample_first(float os_a, float os_b) {
        return _down1.process_sample(os_a, os_b);
    }
    // Twice the rate to the base rate, then the DC remover and the limiter: the sample the ring
    // and the output take.
    [[gnu::always_inline]] float downsample_second(float twice_a, float twice_b) {
        return _limiter.process_sample(
            _dc_killer.process_sample(_down2.process_sample(twice_a, twice_b)));
    }
    [[gnu::always_inline]] float downsample(const Quad& o) {
        const float twice_a = downsample_first(o[0], o[1]);
        return downsample_second(twice_a, downsample_first(o[2], o[3]));
    }

private:
    const BeretFilterCore& _core;
    BeretFilterCore::Run _run;
    dsp::Upsampler2x<8> _up1;
    dsp::Upsampler2x<3> _up2;
    dsp::Downsampler2x<3> _down1;
    dsp::Downsampler2x<8> _down2;
    dsp::DcKiller1 _dc_killer;
    dsp::LimiterRms1p _limiter;
};

// Each frame's passes one after the other: for delays so short that the next frame reads the
// sample this one writes.
void Beret::render_in_order(FramePasses& passes, float* out, const float* in, int n) {
    for (int i = 0; i < n; ++i) {
        const float y = passes.downsample(passes.filter(passes.upsample(in[i] + _delay.read())));
        _delay.write(y);
        out[i] = y;
    }
}

// Software pipeline over the frames: while the filter core works on frame i, frame i − 1 is
// taken back to the base rate and written, and frame i + 1 is read from the ring and
// upsampled. The core's recurrence is the longest chain of the loop; the other passes of the
// neighbouring frames do not depend on it within an iteration, and placed between the core's
// four samples they fill the issue slots its chain leaves idle. Frame i + 1 is read before
// frame i − 1 is written, which is safe because the newest tap lies get_min_lag() ≥ 3 frames
// back: frame i − 2 at the latest. The pipeline fills and drains within the call, so no
// latency is added.
void Beret::render_pipelined(FramePasses& passes, float* out, const float* in, int n) {
    using Quad = FramePasses::Quad;
    const auto emit = [&](int i, float y) {
        _delay.write(y);
        out[i] = y;
    };
    Quad filtered = passes.filter(passes.upsample(in[0] + _delay.read()));
    if (n == 1) {
        emit(0, passes.downsample(filtered));
        return;
    }
    // Nothing of this call is written yet: frame 1 is one ahead of the next write.
    Quad ahead = passes.upsample(in[1] + _delay.read(1));
    for (int i = 1; i + 1 < n; ++i) {
        // Frame i − 1 is next to be written, so frame i + 1 is two ahead.
        const float x = in[i + 1] + _delay.read(2);
        Quad next_filtered{};
        Quad next_ahead{};
        float twice_a = 0.0f;
        float twice_b = 0.0f;
        next_filtered[0] = passes.filter_sample(ahead[0]);
        passes.upsample_first(x, twice_a, twice_b);
        next_filtered[1] = passes.filter_sample(ahead[1]);
        passes.upsample_second(twice_a, next_ahead[0], next_ahead[1]);
        passes.upsample_second(twice_b, next_ahead[2], next_ahead[3]);
        next_filtered[2] = passes.filter_sample(ahead[2]);
        const float down_a = passes.downsample_first(filtered[0], filtered[1]);
        const float down_b = passes.downsample_first(filtered[2], filtered[3]);
        next_filtered[3] = passes.filter_sample(ahead[3]);
        emit(i - 1, passes.downsample_second(down_a, down_b));
        filtered = next_filtered;
        ahead = next_ahead;
    }
    const Quad last_filtered = passes.filter(ahead);
    emit(n - 2, passes.downsample(filtered));
    emit(n - 1, passes.downsample(last_filtered));
}

void Beret::process(int offset, int n) {
    if (n <= 0) {
        return;
    }
    const float* source = prepare_input(offset, n);
    float* out = use_output(offset);
    FramePasses passes(*this);
    // The pipeline reads a frame before the previous one is written (see render_pipelined).
    constexpr int min_pipelined_lag = 3;
    if (_delay.get_min_lag() >= min_pipelined_lag) {
        render_pipelined(passes, out, source, n);
    } else {
        render_in_order(passes, out, source, n);
    }
    passes.store(*this);
}

} // namespace felinade
