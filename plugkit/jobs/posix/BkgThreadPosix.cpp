#include "plugkit/jobs/posix/BkgThreadPosix.h"

#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/jobs/JobRunner.h"

#include <system_error>
#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plugkit {

namespace {

// Linux applies a nice value to the calling thread alone when given its thread id. 19 is the
// lowest normal priority; an unprivileged process may always lower its own priority.
void lower_own_priority() {
    constexpr int lowest_nice = 19;
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, tid, lowest_nice);
}

} // namespace

BkgThreadPosix::BkgThreadPosix(std::chrono::milliseconds stop_limit) : _stop_limit(stop_limit) {}

BkgThreadPosix::~BkgThreadPosix() {
    stop();
}

void BkgThreadPosix::set_job(BkgInterface* job) {
    const std::lock_guard<std::mutex> guard(_shared->lock);
    _shared->job = job;
}

std::int32_t BkgThreadPosix::start() {
    if (_thread.joinable()) {
        return 0;
    }
    {
        const std::lock_guard<std::mutex> guard(_shared->lock);
        _shared->running = true;
        _shared->finished = false;
    }
    try {
        _thread = std::thread([shared = _shared] { body(shared); });
    } catch (const std::system_error&) {
        const std::lock_guard<std::mutex> guard(_shared->lock);
        _shared->running = false;
        return -1;
    }
    return 0;
}

bool BkgThreadPosix::stop() {
    if (!_thread.joinable()) {
        return true;
    }
    std::unique_lock<std::mutex> lock(_shared->lock);
    _shared->running = false;
    _shared->wake.notify_all();
    const bool left =
        _shared->wake.wait_for(lock, _stop_limit, [this] { return _shared->finished; });
    lock.unlock();
    if (!left) {
        // Still inside its job: it ends on its own, with its own reference to the state.
        _thread.detach();
        _abandoned = std::exchange(_shared, std::make_shared<Shared>());
        return false;
    }
    _thread.join();
    return true;
}

void BkgThreadPosix::hand_over(std::shared_ptr<void> keep_alive) {
    if (_abandoned == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock(_abandoned->lock);
    if (!_abandoned->finished) {
        _abandoned->keep_alive = std::move(keep_alive);
    }
    lock.unlock();
    _abandoned.reset();
    // keep_alive (when the worker has already left) is released here.
}

void BkgThreadPosix::body(const std::shared_ptr<Shared>& shared) {
    lower_own_priority();
    std::unique_lock<std::mutex> lock(shared->lock);
    while (shared->running) {
        BkgInterface* job = shared->job;
        lock.unlock();
        if (job != nullptr) {
            job->run();
        }
        lock.lock();
        shared->wake.wait_for(lock, std::chrono::milliseconds(cycle_ms),
                              [&shared] { return !shared->running; });
    }
    shared->finished = true;
    shared->wake.notify_all();
    // What an abandoned worker was kept alive for goes with it, outside the lock.
    const std::shared_ptr<void> kept = std::move(shared->keep_alive);
    lock.unlock();
}

} // namespace plugkit

namespace plugkit {

std::unique_ptr<BkgThreadHandlerInterface> make_platform_bkg_thread() {
    return std::make_unique<BkgThreadPosix>();
}

} // namespace plugkit
