#include "plugkit/vst2/linux/BkgThreadPosix.h"

#include "plugkit/vst2/BkgInterface.h"

#include <chrono>
#include <system_error>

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

BkgThreadPosix::~BkgThreadPosix() {
    stop();
}

std::int32_t BkgThreadPosix::start() {
    if (_thread.joinable()) {
        return 0;
    }
    {
        const std::lock_guard<std::mutex> guard(_lock);
        _running = true;
    }
    try {
        _thread = std::thread([this] { body(); });
    } catch (const std::system_error&) {
        const std::lock_guard<std::mutex> guard(_lock);
        _running = false;
        return -1;
    }
    return 0;
}

void BkgThreadPosix::stop() {
    if (!_thread.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(_lock);
        _running = false;
    }
    _wake.notify_all();
    _thread.join();
}

void BkgThreadPosix::body() {
    lower_own_priority();
    std::unique_lock<std::mutex> lock(_lock);
    while (_running) {
        lock.unlock();
        if (_job != nullptr) {
            _job->run();
        }
        lock.lock();
        _wake.wait_for(lock, std::chrono::milliseconds(cycle_ms), [this] { return !_running; });
    }
}

} // namespace plugkit
