// Closing a plug-in whose worker is stuck inside a host call: the close returns within the
// worker's stop limit, and the worker, once the host lets it go, touches nothing freed.
#include "../Vst2TestRig.h"

#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/jobs/posix/BkgThreadPosix.h"
#include "plugkit/vst2/Vst2PlatformPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;

constexpr auto short_limit = 100ms;

// Waits (without a clock of the module's) until the condition holds; false after ten seconds.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 10000 && !condition(); ++i) {
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

// A job that stays in its run until released.
class HeldJob final : public plugkit::BkgInterface {
public:
    void run() override {
        entered = true;
        while (hold) {
            std::this_thread::yield();
        }
        ++finished;
    }
    std::atomic<bool> hold{true};
    std::atomic<bool> entered{false};
    std::atomic<int> finished{0};
};

TEST(BkgThreadPosixTest, StopWaitsAtMostItsLimitForAJobThatDoesNotReturn) {
    HeldJob job;
    {
        plugkit::BkgThreadPosix thread(short_limit);
        thread.set_job(&job);
        ASSERT_EQ(thread.start(), 0);
        ASSERT_TRUE(eventually([&] { return job.entered.load(); }));
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(thread.stop());
        EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
        EXPECT_TRUE(thread.stop()) << "nothing left to stop";
    }
    // The thread object is gone; the worker still finishes its job and leaves.
    job.hold = false;
    EXPECT_TRUE(eventually([&] { return job.finished.load() == 1; }));
    std::this_thread::sleep_for(2 * short_limit);
    EXPECT_EQ(job.finished.load(), 1) << "an abandoned worker runs no further pass";
}

TEST(BkgThreadPosixTest, StopOfAWorkerBetweenPassesReturnsAtOnce) {
    HeldJob job;
    job.hold = false;
    plugkit::BkgThreadPosix thread;
    thread.set_job(&job);
    ASSERT_EQ(thread.start(), 0);
    ASSERT_TRUE(eventually([&] { return job.finished.load() >= 1; }));
    EXPECT_TRUE(thread.stop());
    const int runs = job.finished.load();
    std::this_thread::sleep_for(3 * std::chrono::milliseconds(thread.cycle_ms));
    EXPECT_EQ(job.finished.load(), runs);
}

// A host that blocks inside audioMasterEndEdit until the test lets it go.
struct BlockingHost {
    static std::intptr_t callback(plugkit::vst2::EffectRecord*, std::int32_t opcode, std::int32_t,
                                  std::intptr_t, void*, float) {
        switch (static_cast<HostOp>(opcode)) {
        case HostOp::version:
            return 2400;
        case HostOp::end_edit:
            inside_end_edit = true;
            while (blocks) {
                std::this_thread::yield();
            }
            ++end_edits_returned;
            return 0;
        default:
            return 0;
        }
    }
    static inline std::atomic<bool> blocks{true};
    static inline std::atomic<bool> inside_end_edit{false};
    static inline std::atomic<int> end_edits_returned{0};
};

// The platform adapter with a POSIX worker of a short stop limit, started as the platform
// constructors start theirs.
struct WorkerPlugin : plugkit::Vst2PlatformPlugin {
    WorkerPlugin(std::unique_ptr<plugkit::DspInterface> dsp, const plugkit::BankManager& bank)
        : Vst2PlatformPlugin(&BlockingHost::callback, std::move(dsp), nullptr, nullptr, bank, 1,
                             std::make_unique<plugkit::BkgThreadPosix>(short_limit)) {
        start_worker();
    }
};

TEST(WorkerStopTest, CloseReturnsWhileTheHostHoldsTheWorkerAndTheWorkerLeavesSafely) {
    sys::ManualClock clock;
    const sys::ScopedClock installed(clock);
    clock.set_time_ms(10000);
    test_support::FakeHostDsp host_dsp;
    auto dsp = std::make_unique<test_support::StandInDsp>();
    dsp->set_host(&host_dsp);
    plugkit::BankManager bank;
    bank.use_program(0).use_values().assign(6, 0.0f);
    auto* plugin = new WorkerPlugin(std::move(dsp), bank);
    plugin->init();
    plugin->start();
    plugin->set_program(0);
    plugkit::vst2::EffectRecord* effect = plugin->use_effect_record();
    plugin->use_core().set_param_and_notify(2, 0.5f, plugkit::priority::gui_gesture);
    clock.advance_ms(1000); // the claim expired: the next pass ends the gesture
    ASSERT_TRUE(eventually([] { return BlockingHost::inside_end_edit.load(); }));

    const auto before = std::chrono::steady_clock::now();
    effect->dispatcher(effect, static_cast<std::int32_t>(EffOp::close), 0, 0, nullptr, 0.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);

    BlockingHost::blocks = false;
    EXPECT_TRUE(eventually([] { return BlockingHost::end_edits_returned.load() == 1; }));
    // The worker returns into what was kept for it (the address sanitizer watches) and stops.
    std::this_thread::sleep_for(4 * short_limit);
    EXPECT_EQ(BlockingHost::end_edits_returned.load(), 1);
}

} // namespace
