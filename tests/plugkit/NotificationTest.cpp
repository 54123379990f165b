#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/NotificationFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// What each step of a change saw when it ran, in the order the steps ran.
struct Step {
    const char* what;
    float norm;
    double nat;
    bool flag_raised;
};

// A linear parameter: nat = 10 × norm.
class LinearParam : public plugkit::NormalizedParamInterface {
public:
    void get_name(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "Linear");
    }
    void get_unit(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "");
    }
    double conv_norm_to_nat(float n) const override { return 10.0 * n; }
    float conv_nat_to_norm(double v) const override { return static_cast<float>(v / 10.0); }
    void conv_nat_to_str(char* text, int max_len, double) const override {
        plugkit::copy_text_bounded(text, max_len, "x");
    }
    double conv_str_to_nat(const char*, bool&) const override { return 0.0; }
};

// The linear parameter that records what the change protocol has stored when it converts
// and when it updates.
class RecordingParam : public LinearParam {
public:
    void update() override { record("update"); }
    double conv_norm_to_nat(float n) const override {
        record("conv_norm_to_nat");
        return LinearParam::conv_norm_to_nat(n);
    }

    void record(const char* what) const {
        steps.push_back({what, norm, nat, flag != nullptr && flag->is_raised()});
    }

    const plugkit::NotificationFlag* flag = nullptr;
    mutable std::vector<Step> steps;
};

// The flag that records the parameter's values when it is raised.
class RecordingFlag : public plugkit::NotificationFlag {
public:
    explicit RecordingFlag(const RecordingParam& param) : _param(param) {}
    void notify(plugkit::NotifierInterface& notifier) override {
        _param.record("notify");
        NotificationFlag::notify(notifier);
    }

private:
    const RecordingParam& _param;
};

TEST(ChangeProtocol, StoresNormThenNatThenUpdatesThenRaisesTheFlag) {
    RecordingParam param;
    param.init(5.0, 2);
    EXPECT_FLOAT_EQ(param.norm, 0.5f);
    EXPECT_FLOAT_EQ(param.norm_default, 0.5f);
    EXPECT_EQ(param.level, 2);

    RecordingFlag flag(param);
    param.flag = &flag;
    param.notified = &flag;
    param.steps.clear();
    param.apply_normalized(0.25f);
    // The conversion already reads the new norm, the update both new values, and the flag
    // goes up last, after every store.
    ASSERT_EQ(param.steps.size(), 3u);
    EXPECT_STREQ(param.steps[0].what, "conv_norm_to_nat");
    EXPECT_FLOAT_EQ(param.steps[0].norm, 0.25f);
    EXPECT_DOUBLE_EQ(param.steps[0].nat, 5.0) << "nat is stored after the conversion";
    EXPECT_STREQ(param.steps[1].what, "update");
    EXPECT_FLOAT_EQ(param.steps[1].norm, 0.25f);
    EXPECT_DOUBLE_EQ(param.steps[1].nat, 2.5);
    EXPECT_FALSE(param.steps[1].flag_raised);
    EXPECT_STREQ(param.steps[2].what, "notify");
    EXPECT_FLOAT_EQ(param.steps[2].norm, 0.25f);
    EXPECT_DOUBLE_EQ(param.steps[2].nat, 2.5);
    EXPECT_TRUE(flag.test_and_clear());
    EXPECT_FALSE(flag.test_and_clear());

    // No notified object: the value is still taken and applied.
    param.notified = nullptr;
    param.steps.clear();
    param.apply_normalized(1.0f);
    ASSERT_EQ(param.steps.size(), 2u);
    EXPECT_STREQ(param.steps[1].what, "update");
    EXPECT_DOUBLE_EQ(param.nat, 10.0);
    EXPECT_FALSE(flag.is_raised());
}

TEST(ChangeProtocol, FlagPublishesTheValuesStoredBeforeIt) {
    // Ping-pong between a writer and the audio-thread reader: the writer changes the value
    // only after the reader has acknowledged the previous one, so any value the reader sees
    // after the flag must be the complete, latest one.
    LinearParam param;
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
