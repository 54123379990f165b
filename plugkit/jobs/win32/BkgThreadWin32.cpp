#include "plugkit/jobs/win32/BkgThreadWin32.h"

#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/jobs/JobRunner.h"

#include <utility>

namespace plugkit {

BkgThreadWin32::Shared::~Shared() {
    if (wake != nullptr) {
        CloseHandle(wake);
    }
}

BkgThreadWin32::~BkgThreadWin32() {
    stop();
}

std::int32_t BkgThreadWin32::start() {
    if (_thread != nullptr) {
        return 0;
    }
    if (_shared->wake == nullptr) {
        _shared->wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (_shared->wake == nullptr) {
            return -1;
        }
    }
    ResetEvent(_shared->wake);
    _shared->running.store(true, std::memory_order_release);
    // The worker's own reference to the state, released by the worker when it leaves.
    auto* reference = new std::shared_ptr<Shared>(_shared);
    _thread = CreateThread(nullptr, 0, &BkgThreadWin32::thread_entry, reference, 0, nullptr);
    if (_thread == nullptr) {
        delete reference;
        _shared->running.store(false, std::memory_order_release);
        return -1;
    }
    return 0;
}

bool BkgThreadWin32::stop() {
    if (_thread == nullptr) {
        return true;
    }
    _shared->running.store(false, std::memory_order_release);
    SetEvent(_shared->wake);
    const bool left = WaitForSingleObject(_thread, _stop_limit_ms) == WAIT_OBJECT_0;
    close_thread();
    if (!left) {
        // Still inside its job: it ends on its own, with its own reference to the state.
        _abandoned = std::exchange(_shared, std::make_shared<Shared>());
    }
    return left;
}

void BkgThreadWin32::hand_over(std::shared_ptr<void> keep_alive) {
    // The worker holds its own reference to the state: whatever the state keeps goes when
    // the last of the two references does, the worker's when it leaves.
    if (_abandoned != nullptr) {
        _abandoned->keep_alive = std::move(keep_alive);
        _abandoned.reset();
    }
}

void BkgThreadWin32::close_thread() {
    CloseHandle(_thread);
    _thread = nullptr;
}

DWORD WINAPI BkgThreadWin32::thread_entry(LPVOID shared) {
    const std::unique_ptr<std::shared_ptr<Shared>> reference(
        static_cast<std::shared_ptr<Shared>*>(shared));
    body(**reference);
    return 0;
}

void BkgThreadWin32::body(Shared& shared) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    while (shared.running.load(std::memory_order_acquire)) {
        if (BkgInterface* job = shared.job.load()) {
            job->run();
        }
        if (shared.running.load(std::memory_order_acquire)) {
            WaitForSingleObject(shared.wake, cycle_ms);
        }
    }
}

} // namespace plugkit

namespace plugkit {

std::unique_ptr<BkgThreadHandlerInterface> make_platform_bkg_thread() {
    return std::make_unique<BkgThreadWin32>();
}

} // namespace plugkit
