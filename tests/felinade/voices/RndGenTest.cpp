#include "felinade/RndGen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using felinade::RndGen;

TEST(RndGen, MinimalStandardSequenceFromSeedOne) {
    RndGen r;
    EXPECT_EQ(r.get_seed(), 1);
    EXPECT_EQ(r.next_int(2147483647), 16807);
    EXPECT_EQ(r.next_int(2147483647), 282475249);
    EXPECT_EQ(r.next_int(2147483647), 1622650073);
    // The 10000th value of the sequence from seed 1, the generator's classic check.
    RndGen check;
    for (int i = 0; i < 9999; ++i) {
        check.next_int(1);
    }
    EXPECT_EQ(check.next_int(2147483647), 1043618065);
}

TEST(RndGen, EveryDrawAdvancesTheSameSequence) {
    RndGen r;
    EXPECT_EQ(r.next_int(10), 16807 % 10);
    EXPECT_EQ(r.next_unit(), 282475249 * std::ldexp(1.0, -31));
    EXPECT_EQ(r.next_shaped(0.3f, 0.0f), static_cast<float>(1622650073 * std::ldexp(1.0, -31)))
        << "shape 0 answers the plain draw narrowed to 32 bits";
    const std::int32_t before = r.get_seed();
    EXPECT_EQ(r.next_int(0), 0) << "an empty range answers 0";
    EXPECT_EQ(r.next_int(-5), 0);
    EXPECT_NE(r.get_seed(), before) << "and still advances";
}

TEST(RndGen, UnitDrawsStayInsideTheOpenInterval) {
    RndGen r;
    for (int i = 0; i < 100000; ++i) {
        const double u = r.next_unit();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(RndGen, BendPointsOfTheListedCentres) {
    struct Case {
        float centre;
        double bend;
    };
    for (const Case c : {Case{0.5f, 0.5}, Case{0.001f, 0.0565}, Case{0.25f, 0.4067},
                         Case{0.75f, 0.5933}, Case{0.999f, 0.9435}}) {
        EXPECT_NEAR(RndGen::bend_point(c.centre), c.bend, 5e-5) << c.centre;
    }
    EXPECT_EQ(RndGen::bend_point(0.5f), 0.5);
}

// The fully bent curve is flat at the bend point and maps [0, 1] onto itself monotonically,
// so bent draws cluster around it; shape blends linearly towards the plain draw.
TEST(RndGen, ShapingBendsTheUnitIntervalOntoItself) {
    for (const float centre : {0.001f, 0.25f, 0.5f, 0.75f, 0.999f}) {
        const auto p = static_cast<float>(RndGen::bend_point(centre));
        EXPECT_NEAR(RndGen::shape_unit(0.0f, centre, 1.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(RndGen::shape_unit(1.0f, centre, 1.0f), 1.0f, 1e-6f);
        const float h = 0.01f;
        const float slope_at_p =
            (RndGen::shape_unit(p + h, centre, 1.0f) - RndGen::shape_unit(p - h, centre, 1.0f)) /
            (2 * h);
        EXPECT_LT(slope_at_p, 0.01f) << centre;
        float last = -1.0f;
        for (int i = 0; i <= 1000; ++i) {
            const float u = i / 1000.0f;
            const float g = RndGen::shape_unit(u, centre, 1.0f);
            EXPECT_GE(g, last - 1e-6f) << centre << " at " << u;
            last = g;
            const float half = RndGen::shape_unit(u, centre, 0.5f);
            EXPECT_NEAR(half, 0.5f * (u + g), 1e-6f);
        }
    }
}

// A reference written from the curve's definition: computed in 64-bit floats, except p³ and
// 1 − p, which are first narrowed to 32 bits. An all-32-bit evaluation drifts from it, and
// the fresh effect's cats would no longer repeat those of earlier versions.
float reference_shaped(float u, float c, float s) {
    const double d = c - 0.5;
    const double t = std::tan(double{3.11f} * d);
    const double p =
        ((2.0 * c - 1.0 - t) * (double{3.773f} * d * d) + t) * double{0.10718114f} + 0.5;
    const auto p3 = static_cast<float>(p * p * p);
    const auto q = static_cast<float>(1.0 - p);
    const double up = u - p;
    const double g = (up * up * up + p3) / (double{q} * q * q + p3);
    return static_cast<float>(u + s * (g - u));
}

TEST(RndGen, ShapedDrawsFollowTheMixedPrecisionReferenceExactly) {
    RndGen r;
    RndGen plain;
    int differs_from_single = 0;
    for (int i = 0; i < 20000; ++i) {
        const float c = (i % 5) * 0.2495f + 0.001f;
        const float s = (i % 3) * 0.5f;
        const auto u = static_cast<float>(plain.next_unit());
        const float got = r.next_shaped(c, s);
        ASSERT_EQ(got, reference_shaped(u, c, s)) << "draw " << i;
        const float fd = c - 0.5f;
        const float ft = std::tan(3.11f * fd);
        const float fp = ((2.0f * c - 1.0f - ft) * (3.773f * fd * fd) + ft) * 0.10718114f + 0.5f;
        const float fup = u - fp;
        const float fq = 1.0f - fp;
        const float fg = (fup * fup * fup + fp * fp * fp) / (fq * fq * fq + fp * fp * fp);
        differs_from_single += (u + s * (fg - u)) != got ? 1 : 0;
    }
    EXPECT_GT(differs_from_single, 0) << "the test tells the two precisions apart";
}

} // namespace
