// The Windows worker thread: its priority, and a stop that waits for the job it is running, at
// most its limit.
#include "plugkit/jobs/win32/BkgThreadWin32.h"
#include "plugkit/jobs/BkgInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A job that records what it sees and, when asked, stays in its run until released.
class HoldingJob final : public plugkit::BkgInterface {
public:
    void run() override {
        priority.store(GetThreadPriority(GetCurrentThread()));
        runs.fetch_add(1);
        if (hold.load()) {
            entered.store(true);
            while (hold.load()) {
                std::this_thread::yield();
            }
        }
    }

    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
    std::atomic<int> runs{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> entered{false};
};

// Starts the worker on a job that holds, and returns once the worker is inside the job.
void start_inside_held_job(plugkit::BkgThreadWin32& thread, HoldingJob& job) {
    job.hold = true;
    thread.set_job(&job);
    ASSERT_EQ(thread.start(), 0);
    while (!job.entered.load()) {
        std::this_thread::yield();
    }
}

TEST(BkgThreadWin32Test, RunsItsJobAtTheLowestPriority) {
    HoldingJob job;
    plugkit::BkgThreadWin32 thread;
    ASSERT_NO_FATAL_FAILURE(start_inside_held_job(thread, job));
    EXPECT_EQ(thread.start(), 0); // already running
    EXPECT_EQ(job.priority.load(), THREAD_PRIORITY_LOWEST);
    job.hold = false;
    thread.stop();
    const int runs = job.runs.load();
    // stop returned: the worker has left and runs no more.
    thread.stop();
    EXPECT_EQ(job.runs.load(), runs);
}

TEST(BkgThreadWin32Test, StopWaitsForTheRunningJobToFinish) {
    HoldingJob job;
    plugkit::BkgThreadWin32 thread;
    ASSERT_NO_FATAL_FAILURE(start_inside_held_job(thread, job));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        thread.stop();
        stopped = true;
    });
    // However long the job runs, stop does not come back before it ends.
    constexpr DWORD a_while_ms = 300;
    Sleep(a_while_ms);
    EXPECT_FALSE(stopped.load());
    job.hold = false;
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(job.runs.load(), 1);
}

// A job that never returns (a host blocking inside a call) holds stop only for its limit; the
// worker then finishes on its own and frees what was handed over to it.
TEST(BkgThreadWin32Test, StopWaitsAtMostItsLimitAndTheWorkerReleasesWhatItWasGiven) {
    constexpr DWORD limit_ms = 100;
    HoldingJob job;
    auto kept = std::make_shared<int>(7);
    std::weak_ptr<int> watch = kept;
    {
        plugkit::BkgThreadWin32 thread(limit_ms);
        ASSERT_NO_FATAL_FAILURE(start_inside_held_job(thread, job));
        const DWORD before = GetTickCount();
        EXPECT_FALSE(thread.stop());
        EXPECT_LT(GetTickCount() - before, 5000u);
        thread.hand_over(std::move(kept));
        EXPECT_FALSE(watch.expired()) << "kept while the worker is inside its job";
    }
    job.hold = false;
    for (int i = 0; i < 1000 && !watch.expired(); ++i) {
        Sleep(5);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(job.runs.load(), 1);
}

TEST(BkgThreadWin32Test, StopWithoutAThreadReturnsAtOnce) {
    plugkit::BkgThreadWin32 thread;
    thread.stop();
    SUCCEED();
}

} // namespace
