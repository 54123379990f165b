// The shared rules of every command path: the host tempo step of each block and the limits a
// value from outside is brought into.

#include "plugkit/commands/HostTempoPass.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/programs/ProgramSlot.h"
#include "tests/plugkit/StandInDsp.h"
#include "tests/plugkit/StandInHostDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plugkit {
namespace {

// The rows run in order against one dsp and one last value, so each row depends on those before
// it. The first 120 passes and its repeat is refused. The 135 rows marked invalid or without time
// must leave last at 120, or the valid 135 after them would count as a repeat.
TEST(HostTempoPass, OnlyANewFinitePositiveTempoReachesTheEffect) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        double tempo;
        bool valid;
        bool gives_time;
        bool passed;
    } cases[] = {
        {120.0, true, true, true},   {120.0, true, true, false},  {nan, true, true, false},
        {inf, true, true, false},    {-inf, true, true, false},   {0.0, true, true, false},
        {-90.0, true, true, false},  {1e300, true, true, false},  {135.0, false, true, false},
        {135.0, true, false, false}, {135.0, true, true, true},   {135.0, true, true, false},
        {120.0, true, true, true},   {1e-300, true, true, false},
    };
    test_support::StandInDsp dsp;
    test_support::StandInHostDsp host;
    dsp.set_host(&host);
    float last = 0.0f;
    int calls = 0;
    for (const Case& c : cases) {
        host.tempo = c.tempo;
        host.tempo_valid = c.valid;
        host.gives_time = c.gives_time;
        EXPECT_EQ(pass_host_tempo(dsp, last), c.passed)
            << c.tempo << (c.valid ? "" : " invalid") << (c.gives_time ? "" : " no time");
        // A refused tempo must not reach set_host_tempo either, so the running count is compared
        // after each row.
        calls += c.passed ? 1 : 0;
        EXPECT_EQ(dsp.tempo_calls, calls);
    }
    // 1e300 is finite as a double but too large for a float, and 1e-300 becomes zero as a float,
    // so both are refused. The final row therefore leaves the 120 passed just before it.
    EXPECT_EQ(dsp.last_tempo, 120.0f);
    EXPECT_EQ(last, 120.0f);
}

// StandInDsp starts with a null host, and the step must then answer false.
TEST(HostTempoPass, NoHostServicesMeanNoTempo) {
    test_support::StandInDsp dsp;
    float last = 0.0f;
    EXPECT_FALSE(pass_host_tempo(dsp, last));
}

TEST(ParamValueRules, NanIsTheDefaultAndEverythingElseIsClamped) {
    test_support::StandInDsp dsp;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bof_default = dsp.params[1]->norm_default;
    const struct {
        int index;
        float value;
        float expected;
    } cases[] = {{1, 0.3f, 0.3f},
                 {1, 1.5f, 1.0f},
                 {1, -0.5f, 0.0f},
                 {1, HUGE_VALF, 1.0f},
                 {1, -HUGE_VALF, 0.0f},
                 {1, nan, bof_default},
                 {0, nan, dsp.params[0]->norm_default},
                 {6, nan, 0.0f},
                 {-1, nan, 0.0f},
                 {6, 2.0f, 1.0f}};
    // Indexes -1 and 6 lie outside the six parameters, so NaN becomes 0 there, while 2.0 is still
    // clamped to 1.
    for (const auto& c : cases) {
        EXPECT_EQ(sanitize_norm(dsp, c.index, c.value), c.expected)
            << "parameter " << c.index << ", value " << c.value;
    }
    ProgramSlot program;
    // Seven values meet six parameters. NaN at 0, 4 and 5 becomes 120 / 240 = 0.5, 0.25 and 0.5;
    // the seventh has no default and becomes 0. The list keeps its length.
    program.use_values() = {nan, 2.0f, -1.0f, 0.25f, nan, nan, nan};
    sanitize_program(dsp, program);
    EXPECT_EQ(program.use_values(),
              (std::vector<float>{dsp.params[0]->norm_default, 1.0f, 0.0f, 0.25f,
                                  dsp.params[4]->norm_default, dsp.params[5]->norm_default, 0.0f}));
}

} // namespace
} // namespace plugkit
