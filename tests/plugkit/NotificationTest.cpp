#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/NotificationFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// A linear parameter that counts its update calls.
class CountingParam : public plugkit::NormalizedParamInterface {
public:
    void get_name(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "Count");
    }
    void get_unit(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "");
    }
    void update() override { ++updates; }
    double conv_norm_to_nat(float n) const override { return 10.0 * n; }
    float conv_nat_to_norm(double v) const override { return static_cast<float>(v / 10.0); }
    void conv_nat_to_str(char* text, int max_len, double) const override {
        plugkit::copy_text_bounded(text, max_len, "x");
    }
    double conv_str_to_nat(const char*, bool&) const override { return 0.0; }

    int updates = 0;
};

TEST(ChangeProtocol, StoresNormThenNatThenUpdatesThenRaisesTheFlag) {
    CountingParam param;
    param.init(5.0, 2);
    EXPECT_FLOAT_EQ(param.norm, 0.5f);
    EXPECT_FLOAT_EQ(param.norm_default, 0.5f);
    EXPECT_EQ(param.level, 2);

    param.apply_normalized(0.25f); // no notified object: still takes the value
    EXPECT_DOUBLE_EQ(param.nat, 2.5);
    EXPECT_EQ(param.updates, 1);

    plugkit::NotificationFlag flag;
    param.notified = &flag;
    EXPECT_FALSE(flag.is_raised());
    param.apply_normalized(1.0f);
    EXPECT_TRUE(flag.test_and_clear());
    EXPECT_FALSE(flag.test_and_clear());
}

TEST(ChangeProtocol, FlagPublishesTheValuesStoredBeforeIt) {
    // Ping-pong between a writer and the audio-thread reader: the writer changes the value
    // only after the reader has acknowledged the previous one, so any value the reader sees
    // after the flag must be the complete, latest one.
    CountingParam param;
    param.init(0.0, 0);
    plugkit::NotificationFlag flag;
    param.notified = &flag;
    constexpr int rounds = 2000;
    std::atomic<int> acknowledged{0};
    std::thread writer([&] {
        for (int i = 1; i <= rounds; ++i) {
            while (acknowledged.load(std::memory_order_acquire) != i - 1) {
                std::this_thread::yield();
            }
            param.apply_normalized(static_cast<float>(i) / rounds);
        }
    });
    for (int seen = 1; seen <= rounds;) {
        if (flag.test_and_clear()) {
            ASSERT_FLOAT_EQ(param.norm, static_cast<float>(seen) / rounds);
            ASSERT_DOUBLE_EQ(param.nat, param.conv_norm_to_nat(param.norm));
            acknowledged.store(seen++, std::memory_order_release);
        }
    }
    writer.join();
}

TEST(BoundedCopy, CutsAtTheMaximumLengthAndAlwaysTerminates) {
    struct Case {
        int max_len;
        const char* expected;
    };
    for (const Case& c :
         {Case{4, "Gau"}, Case{1, ""}, Case{10, "Gauloises"}, Case{64, "Gauloises"}}) {
        char text[64];
        std::memset(text, 'z', sizeof text);
        plugkit::copy_text_bounded(text, c.max_len, "Gauloises");
        EXPECT_STREQ(text, c.expected) << c.max_len;
    }
    plugkit::copy_text_bounded(nullptr, 8, "ignored");
}

} // namespace
