#pragma once

#include "plugkit/jobs/BkgThreadHandlerInterface.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace plugkit {

// The worker thread on POSIX systems: std::thread at the lowest scheduling priority the
// process may set, running its job every 50 ms. stop wakes the worker at once and waits for
// it to leave, at most the stop limit; a worker still inside its job after that is detached
// and ends on its own (its state is shared with it, so this object may go at once).
class BkgThreadPosix final : public BkgThreadHandlerInterface {
public:
    explicit BkgThreadPosix(
        std::chrono::milliseconds stop_limit = std::chrono::milliseconds(stop_limit_ms));
    ~BkgThreadPosix() override;
    BkgThreadPosix(const BkgThreadPosix&) = delete;
    BkgThreadPosix& operator=(const BkgThreadPosix&) = delete;

    void set_job(BkgInterface* job) override;
    std::int32_t start() override;
    bool stop() override;
    void hand_over(std::shared_ptr<void> keep_alive) override;

private:
    // What the worker reads; it keeps its own reference, so a detached worker never touches
    // this object.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        BkgInterface* job = nullptr;      // guarded by lock
        bool running = false;             // guarded by lock
        bool finished = false;            // guarded by lock: the worker has left its loop
        std::shared_ptr<void> keep_alive; // guarded by lock; released by the leaving worker
    };

    static void body(const std::shared_ptr<Shared>& shared);

    std::chrono::milliseconds _stop_limit;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::shared_ptr<Shared> _abandoned; // the state of the last worker that stop left behind
    std::thread _thread;
};

} // namespace plugkit
