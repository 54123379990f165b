// A host that calls with another rounding mode set gets the same sound, and its mode back.
#include "tests/e2e/ModuleFixture.h"

#include <cfenv>
#include <cstring>
#include <random>
#include <vector>

namespace e2e {
namespace {

constexpr int frames = 8192;

struct Stereo {
    std::vector<float> left = std::vector<float>(frames);
    std::vector<float> right = std::vector<float>(frames);
};

// The same noise for every call, made before any rounding mode is changed.
const Stereo& input_noise() {
    static const Stereo noise = [] {
        Stereo s;
        std::minstd_rand random(7);
        std::uniform_real_distribution<float> value(-0.5f, 0.5f);
        for (int i = 0; i < frames; ++i) {
            s.left[static_cast<std::size_t>(i)] = value(random);
            s.right[static_cast<std::size_t>(i)] = value(random);
        }
        return s;
    }();
    return noise;
}

// Renders the noise in blocks with the host's rounding mode set to `mode` around each call;
// `restored` tells whether every call gave the mode back.
Stereo render_with_mode(int mode, bool& restored) {
    Stereo in = input_noise();
    const auto plugin = make_plugin();
    make_audible(*plugin);
    plugin->resume();
    Stereo out;
    restored = true;
    for (int done = 0; done < frames; done += test_block) {
        float* inputs[] = {in.left.data() + done, in.right.data() + done};
        float* outputs[] = {out.left.data() + done, out.right.data() + done};
        std::fesetround(mode);
        plugin->process(inputs, outputs, test_block);
        restored = restored && std::fegetround() == mode;
        std::fesetround(FE_TONEAREST);
    }
    return out;
}

using RoundingModeTest = ModuleTest;

TEST_F(RoundingModeTest, EveryRoundingModeOfTheHostGivesTheSameBitsAndIsRestored) {
    bool restored = false;
    const Stereo reference = render_with_mode(FE_TONEAREST, restored);
    for (const int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        const Stereo rendered = render_with_mode(mode, restored);
        EXPECT_TRUE(restored) << "mode " << mode;
        EXPECT_EQ(std::memcmp(rendered.left.data(), reference.left.data(), frames * sizeof(float)),
                  0)
            << "mode " << mode;
        EXPECT_EQ(
            std::memcmp(rendered.right.data(), reference.right.data(), frames * sizeof(float)), 0)
            << "mode " << mode;
    }
}

} // namespace
} // namespace e2e
