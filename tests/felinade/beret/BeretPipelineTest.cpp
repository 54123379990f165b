// The shipping Beret renders its frames through a software pipeline; PlainBeret renders them
// pass by pass over whole chunks. Both must give the same bits for every call pattern.
#include "felinade/beret/Beret.h"
#include "tests/felinade/beret/PlainBeret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using felinade::Beret;
using felinade::reference::PlainBeret;

constexpr int max_call = 600;
// Room for a call at any offset the tests use.
constexpr int buffer_frames = 2 * max_call;

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : _state(seed) {}
    std::uint32_t next() {
        _state = _state * 1664525U + 1013904223U;
        return _state >> 8;
    }
    // In [−1, 1).
    float next_signed() { return static_cast<float>(next()) * (2.0f / 16777216.0f) - 1.0f; }

private:
    std::uint32_t _state;
};

// What a call's input holds.
enum class Input {
    noise,
    loud,    // noise at ±1000
    hostile, // noise with NaN, infinities, subnormals and the largest floats mixed in
};

struct Settings {
    float rate = 44100.0f;
    float delay_s = 0.01f;
    float cutoff_hz = 3000.0f;
    float resonance = 0.6f;
    float crush = 0.3f;
    float vin_rouge = 0.7f;
    float held_feedback = 1.0f;
};

// The two Berets side by side on shared buffers; every call renders through both.
class Pair {
public:
    explicit Pair(const Settings& s) {
        apply([&](auto& beret) {
            beret.set_sample_freq(s.rate);
            beret.set_delay_time(s.delay_s);
            beret.set_cutoff(s.cutoff_hz);
            beret.set_resonance(s.resonance);
            beret.set_crush(s.crush);
            beret.set_vin_rouge(s.vin_rouge);
            beret.set_held_feedback(s.held_feedback);
            beret.set_gate(true);
        });
        _pipelined.set_buffers(_out_pipelined.data(), _in.data(), _work_pipelined.data());
        _plain.set_buffers(_out_plain.data(), _in.data(), _work_plain.data());
    }

    template <typename Change>
    void apply(Change change) {
        change(_pipelined);
        change(_plain);
    }

    // Fills the input at [offset, offset + n), renders it through both and tells whether every
    // output bit agrees.
    bool render(int offset, int n, Input kind) {
        for (int i = offset; i < offset + n; ++i) {
            _in[i] = make_sample(kind);
        }
        _pipelined.process(offset, n);
        _plain.process(offset, n);
        for (int i = offset; i < offset + n; ++i) {
            if (!same_bits(_out_pipelined[i], _out_plain[i])) {
                return false;
            }
        }
        return true;
    }

private:
    // Equal bits; any NaN matches any NaN. Which of two NaNs meeting in an addition or a
    // multiplication comes out (and so its sign and payload) follows the order of the operands
    // in the machine code, which the compiler chooses freely; a NaN only comes out of the Beret
    // once one went in, which its preconditions rule out and the effect prevents.
    static bool same_bits(float a, float b) {
        if (std::isnan(a) && std::isnan(b)) {
            return true;
        }
        std::uint32_t bits_a = 0;
        std::uint32_t bits_b = 0;
        std::memcpy(&bits_a, &a, sizeof a);
        std::memcpy(&bits_b, &b, sizeof b);
        return bits_a == bits_b;
    }

    float make_sample(Input kind) {
        const float x = _noise.next_signed();
        switch (kind) {
        case Input::noise:
            return x;
        case Input::loud:
            return 1000.0f * x;
        case Input::hostile:
            break;
        }
        constexpr float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::max(),
                                      -std::numeric_limits<float>::max(),
                                      std::numeric_limits<float>::denorm_min(),
                                      -1e-40f};
        const std::uint32_t pick = _noise.next() % 64;
        return pick < std::size(specials) ? specials[pick] : x;
    }

    Lcg _noise{4242};
    Beret _pipelined;
    PlainBeret _plain;
    std::vector<float> _in = std::vector<float>(buffer_frames, 0.0f);
    std::vector<float> _out_pipelined = std::vector<float>(buffer_frames, 0.0f);
    std::vector<float> _out_plain = std::vector<float>(buffer_frames, 0.0f);
    std::vector<float> _work_pipelined = std::vector<float>(buffer_frames, 0.0f);
    std::vector<float> _work_plain = std::vector<float>(buffer_frames, 0.0f);
};

// Delay times whose newest tap lies `lag` frames back at 44.1 kHz: lags below 3 take the
// in-order path, from 3 on the pipeline; the ring write of one frame reaches the read of the
// next at the shortest.
float delay_for_lag(int lag) {
    // D = rate·t + 1 = N − 0.5 gives N = lag + 3.
    return (static_cast<float>(lag) + 1.5f) / 44100.0f;
}

struct LoopCase {
    const char* name;
    Settings settings;
};

const LoopCase loop_cases[] = {
    {"long loop", {}},
    {"lag 1", {.delay_s = delay_for_lag(1)}},
    {"lag 2", {.delay_s = delay_for_lag(2)}},
    {"lag 3", {.delay_s = delay_for_lag(3)}},
    {"lag 4", {.delay_s = delay_for_lag(4)}},
    {"lag 64", {.delay_s = delay_for_lag(64)}},
    {"shortest delay", {.delay_s = 0.00001f, .cutoff_hz = 5000.0f, .crush = 0.5f}},
    {"8 kHz, highest cutoff", {.rate = 8000.0f, .cutoff_hz = 20000.0f, .resonance = 1.0f}},
    {"384 kHz, crush 1", {.rate = 384000.0f, .crush = 1.0f, .vin_rouge = 1.0f}},
};

// Every call length from 1 to 600 in turn, at moving offsets, with the gate switched every few
// calls so that both the open and the closed (driven) paths see every length.
TEST(BeretPipeline, MatchesThePlainBeretForEveryCallLength) {
    for (const LoopCase& c : loop_cases) {
        Pair pair(c.settings);
        for (int n = 1; n <= max_call; ++n) {
            if (n % 5 == 0) {
                pair.apply([n](auto& beret) { beret.set_gate(n % 10 != 0); });
            }
            const int offset = (n * 37) % (buffer_frames - max_call);
            ASSERT_TRUE(pair.render(offset, n, Input::noise)) << c.name << ", " << n << " frames";
        }
    }
}

// Calls of random mixed lengths (mostly short, as at small host blocks) with every setting
// changing between them, including delay times that move between the in-order path and the
// pipeline, and inputs that are loud or hostile.
TEST(BeretPipeline, MatchesThePlainBeretAcrossMixedCallsAndSettings) {
    const Input inputs[] = {Input::noise, Input::loud, Input::hostile};
    for (const LoopCase& c : loop_cases) {
        for (const Input input : inputs) {
            Pair pair(c.settings);
            Lcg lcg(7);
            for (int call = 0; call < 1500; ++call) {
                const std::uint32_t r = lcg.next();
                const int n = 1 + static_cast<int>((r % 4 == 0) ? r % max_call : r % 64);
                const int offset = static_cast<int>(lcg.next() % (buffer_frames - max_call));
                switch (lcg.next() % 8) {
                case 0:
                    pair.apply([&](auto& beret) { beret.set_gate(!beret.is_gate_open()); });
                    break;
                case 1: {
                    const float lag = static_cast<float>(lcg.next() % 8);
                    pair.apply([&](auto& beret) { beret.set_delay_time(delay_for_lag(lag)); });
                    break;
                }
                case 2:
                    pair.apply([&](auto& beret) { beret.set_delay_time(c.settings.delay_s); });
                    break;
                case 3: {
                    const float cutoff = 100.0f + static_cast<float>(lcg.next() % 15000);
                    pair.apply([&](auto& beret) { beret.set_cutoff(cutoff); });
                    break;
                }
                case 4:
                    pair.apply([](auto& beret) { beret.clear(); });
                    break;
                default:
                    break;
                }
                ASSERT_TRUE(pair.render(offset, n, input))
                    << c.name << ", input " << static_cast<int>(input) << ", call " << call;
            }
        }
    }
}

} // namespace
