#pragma once

#include "plugkit/vst2/BkgThreadHandlerInterface.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plugkit {

// The worker thread on POSIX systems: std::thread at the lowest scheduling priority the
// process may set, running its job every 50 ms. stop wakes the worker at once and joins it,
// so the job and its owner can be destroyed right after.
class BkgThreadPosix final : public BkgThreadHandlerInterface {
public:
    BkgThreadPosix() = default;
    ~BkgThreadPosix() override;
    BkgThreadPosix(const BkgThreadPosix&) = delete;
    BkgThreadPosix& operator=(const BkgThreadPosix&) = delete;

    void set_job(BkgInterface* job) override { _job = job; }
    std::int32_t start() override;
    void stop() override;

private:
    void body();

    BkgInterface* _job = nullptr;
    std::thread _thread;
    std::mutex _lock;
    std::condition_variable _wake;
    bool _running = false; // guarded by _lock
};

} // namespace plugkit
