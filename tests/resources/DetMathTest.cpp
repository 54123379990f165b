#include "resources/recordings/DetMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace dm = resources::recordings::detmath;

// The synthesizer's own elementary functions agree with the library's to a few ulp over the
// ranges it uses: phases of long notes, filter exponents, decibels and frequency ratios.
TEST(DetMath, AgreesWithTheStandardLibrary) {
    for (double x = -2000.0; x <= 2000.0; x += 0.7316) {
        EXPECT_NEAR(dm::sin(x), std::sin(x), 1e-13) << x;
        EXPECT_NEAR(dm::cos(x), std::cos(x), 1e-13) << x;
    }
    for (double x = -700.0; x <= 700.0; x += 0.917) {
        EXPECT_NEAR(dm::exp(x) / std::exp(x), 1.0, 1e-14) << x;
    }
    for (double x = 1e-300; x < 1e300; x *= 7.3) {
        EXPECT_NEAR(dm::log(x), std::log(x), 1e-13 * std::max(1.0, std::fabs(std::log(x)))) << x;
    }
    for (double st = -48.0; st <= 48.0; st += 0.37) {
        EXPECT_NEAR(dm::semitones(st) / std::exp2(st / 12.0), 1.0, 1e-14) << st;
    }
}

TEST(DetMath, EdgesGiveDefinedAnswers) {
    EXPECT_EQ(dm::sin(0.0), 0.0);
    EXPECT_EQ(dm::cos(0.0), 1.0);
    EXPECT_EQ(dm::exp(0.0), 1.0);
    EXPECT_EQ(dm::exp(-1000.0), 0.0);
    EXPECT_TRUE(std::isfinite(dm::exp(1000.0)));
    EXPECT_EQ(dm::log(1.0), 0.0);
    EXPECT_EQ(dm::log(0.0), -745.0);
    EXPECT_EQ(dm::log(-3.0), -745.0);
}

} // namespace
