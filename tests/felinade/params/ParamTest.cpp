/*
 * Takes the plugin's parameters through their conversions between a normalized value from 0 to 1,
 * a natural value and text, then through the setters that store a value. The tempo tests share a
 * fixture that ties the parameter to a tempo holder and a notification flag. test_and_clear lowers
 * that flag as it reads it, so the order of the checks in those tests matters.
 */
#include "felinade/params/ParamBof.h"
#include "felinade/params/ParamGauloises.h"
#include "felinade/params/ParamNuke.h"
#include "felinade/params/ParamOignons.h"
#include "felinade/params/ParamTempo.h"
#include "felinade/params/ParamVinRouge.h"
#include "plugkit/NotificationFlag.h"
#include "plugkit/PluginInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using plugkit::NormalizedParamInterface;

// The local buffer has 64 characters, terminator included, so max_len must not exceed 64.
std::string display(const NormalizedParamInterface& p, double nat, int max_len = 64) {
    char text[64];
    p.conv_nat_to_str(text, max_len, nat);
    return text;
}

std::string name_of(const NormalizedParamInterface& p, int max_len = 64) {
    char text[64];
    p.get_name(text, max_len);
    return text;
}

// The tempo parameter with its holder, as the effect sets it up.
struct TempoFixture : ::testing::Test {
    // Declared ahead of tempo so that it is destroyed after it: tempo writes its value through the
    // pointer passed to init.
    plugkit::TempoHolder holder;
    felinade::ParamTempo tempo;
    plugkit::NotificationFlag flag;
    TempoFixture() {
        tempo.init(felinade::ParamTempo::default_bpm, 0, &holder);
        tempo.notified = &flag;
    }
};

TEST(Params, NamesUnitsAndTypes) {
    plugkit::TempoHolder holder;
    felinade::ParamTempo tempo;
    tempo.init(120.0, 0, &holder);
    felinade::ParamBof bof;
    felinade::ParamGauloises gauloises;
    felinade::ParamNuke nuke;
    felinade::ParamOignons oignons;
    felinade::ParamVinRouge vin;
    struct Case {
        const NormalizedParamInterface* param;
        const char* name;
        const char* unit;
        int type;
    };
    for (const Case& c :
         {Case{&tempo, "Tempo", "BPM", 0}, Case{&bof, "Bof", "%", 0},
          Case{&gauloises, "Gauloises", "%", 0}, Case{&nuke, "Nuclear Power", "", 1},
          Case{&oignons, "Oignons", "%", 0}, Case{&vin, "Vin Rouge", "%", 0}}) {
        char unit[16];
        c.param->get_unit(unit, sizeof unit);
        EXPECT_EQ(name_of(*c.param), c.name);
        EXPECT_STREQ(unit, c.unit) << c.name;
        EXPECT_EQ(c.param->get_type(), c.type) << c.name;
    }
    // The limit counts the terminator: 4 leaves three characters of the name, 8 leaves seven.
    EXPECT_EQ(name_of(gauloises, 4), "Gau");
    EXPECT_EQ(name_of(nuke, 8), "Nuclear");
}

TEST(Params, ConversionsAtTheEdgesAndMiddle) {
    felinade::ParamTempo tempo;
    felinade::ParamVinRouge vin;
    felinade::ParamNuke nuke;
    struct Case {
        float norm;
        double tempo_bpm;
        double percent;
        double nuke_nat;
    };
    // Tempo runs linearly from 60 to 240, so 0.49 gives 60 + 0.49 · 180 = 148.2. The switch flips
    // at exactly 0.5, hence the rows on both sides of it.
    for (const Case& c : {Case{0.0f, 60.0, 0.0, 0.0}, Case{1.0f / 3.0f, 120.0, 1.0 / 3.0, 0.0},
                          Case{0.49f, 148.2, 0.49, 0.0}, Case{0.5f, 150.0, 0.5, 1.0},
                          Case{1.0f, 240.0, 1.0, 1.0}}) {
        EXPECT_NEAR(tempo.conv_norm_to_nat(c.norm), c.tempo_bpm, 1e-4) << c.norm;
        EXPECT_NEAR(vin.conv_norm_to_nat(c.norm), c.percent, 1e-7) << c.norm;
        EXPECT_EQ(nuke.conv_norm_to_nat(c.norm), c.nuke_nat) << c.norm;
        // The way back is checked on tempo; the switch could not return 0.49, as its natural value
        // has already dropped to 0.
        EXPECT_NEAR(tempo.conv_nat_to_norm(c.tempo_bpm), c.norm, 1e-6) << c.norm;
    }
    EXPECT_FLOAT_EQ(tempo.conv_nat_to_norm(120.0), 1.0f / 3.0f);
}

TEST(Params, DisplayTexts) {
    felinade::ParamTempo tempo;
    felinade::ParamVinRouge vin;
    felinade::ParamNuke nuke;
    EXPECT_EQ(display(tempo, 120.0), "120.000");
    EXPECT_EQ(display(tempo, 60.0), "60.000");
    EXPECT_EQ(display(vin, 0.5), " 50.00");
    EXPECT_EQ(display(vin, 1.0), "100.00");
    EXPECT_EQ(display(vin, 0.0), "  0.00");
    EXPECT_EQ(display(vin, -0.0), "  0.00") << "no minus sign on zero";
    EXPECT_EQ(display(nuke, nuke.conv_norm_to_nat(0.49f)), "Oui");
    EXPECT_EQ(display(nuke, nuke.conv_norm_to_nat(0.5f)), "OUI");
    EXPECT_EQ(display(vin, 0.5, 4), " 50") << "cut by the maximum length";
}

TEST(Params, TextParsingWithLimits) {
    felinade::ParamTempo tempo;
    felinade::ParamVinRouge vin;
    felinade::ParamNuke nuke;
    struct Case {
        const NormalizedParamInterface* param;
        const char* text;
        bool ok;
        double value;
    };
    // A number outside the range parses and is clamped: 150 percent gives 1.0 and 12 BPM gives 60.
    // Text without a number, and nan or inf, fail through ok. The switch respects case and finds
    // its word inside a longer text, so "c'est OUI!" counts as on.
    for (const Case& c :
         {Case{&vin, "50", true, 0.5}, Case{&vin, "150", true, 1.0}, Case{&vin, "-3", true, 0.0},
          Case{&vin, "abc", false, 0.0}, Case{&vin, "nan", false, 0.0},
          Case{&tempo, "300", true, 240.0}, Case{&tempo, "12", true, 60.0},
          Case{&tempo, "97.5", true, 97.5}, Case{&tempo, "fast", false, 0.0},
          Case{&tempo, "inf", false, 0.0}, Case{&nuke, "Oui", true, 0.0},
          Case{&nuke, "OUI", true, 1.0}, Case{&nuke, "c'est OUI!", true, 1.0},
          Case{&nuke, "yes", false, 0.0}, Case{&nuke, "oui", false, 0.0}}) {
        bool ok = false;
        const double value = c.param->conv_str_to_nat(c.text, ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    bool ok = false;
    vin.conv_str_to_nat(nullptr, ok);
    EXPECT_FALSE(ok);
}

TEST(Params, HostileNormalizedValuesAreBroughtIntoRange) {
    felinade::ParamVinRouge vin;
    vin.init(0.25, 2);
    vin.apply_normalized(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(vin.norm, 0.25f);
    EXPECT_DOUBLE_EQ(vin.nat, 0.25);
    vin.apply_normalized(7.0f);
    EXPECT_DOUBLE_EQ(vin.nat, 1.0);
    vin.apply_normalized(-std::numeric_limits<float>::infinity());
    EXPECT_DOUBLE_EQ(vin.nat, 0.0);
    vin.apply_normalized(-0.0f); // a host's normalized -0 is 0
    // -0.0 compares equal to 0.0, so only the sign bit can show whether the minus was dropped.
    EXPECT_FALSE(std::signbit(static_cast<float>(vin.norm)));
    EXPECT_FALSE(std::signbit(static_cast<double>(vin.nat)));
}

TEST_F(TempoFixture, DefaultIsOneThirdAndOwnValueFeedsTheHolder) {
    EXPECT_FLOAT_EQ(tempo.norm_default, 1.0f / 3.0f);
    EXPECT_EQ(tempo.level, 0);
    // 90 BPM is 1/6 of the range; the trip through a float norm costs some precision, hence the
    // tolerance on the holder.
    tempo.apply_normalized(tempo.conv_nat_to_norm(90.0));
    EXPECT_NEAR(holder.get(), 90.0, 1e-4);
    EXPECT_TRUE(flag.test_and_clear());
}

TEST_F(TempoFixture, HostTempoOverridesAChangeFromOutside) {
    tempo.set_host_tempo_flag(true);
    tempo.set_host_tempo(90.0f);
    EXPECT_DOUBLE_EQ(tempo.nat, 90.0);
    EXPECT_TRUE(flag.test_and_clear());
    // Asks for norm 0.5, but nat stays 90 and norm is set back to 30/180 = 1/6, so the two agree
    // again. The flag still goes up although nat ends where it began.
    tempo.apply_normalized(tempo.conv_nat_to_norm(150.0));
    EXPECT_DOUBLE_EQ(tempo.nat, 90.0) << "the host's tempo wins within the same change";
    EXPECT_FLOAT_EQ(tempo.norm, tempo.conv_nat_to_norm(90.0));
    EXPECT_TRUE(flag.test_and_clear());
    // The float nearest to this value is about 0.0000076 above 90. The flag was lowered just
    // before, so a raised flag could only come from this call.
    tempo.set_host_tempo(90.00001f);
    EXPECT_FALSE(flag.is_raised()) << "a difference below 0.0001 changes nothing";
}

} // namespace
