/*
 * Runs the job in a loop on a low-priority thread, waiting up to cycle_ms between runs. start
 * creates the wake event and then the thread; stop clears the flag, signals the event, waits for
 * the thread and only then closes both handles, after which start can be called again.
 */
#include "plugkit/vst2/win32/BkgThreadWin32.h"

#include "plugkit/vst2/BkgInterface.h"

namespace plugkit {

BkgThreadWin32::~BkgThreadWin32() {
    stop();
}

std::int32_t BkgThreadWin32::start() {
    if (_thread != nullptr) {
        return 0;
    }
    // Manual reset: once set, the event stays signalled, so a stop that falls between the worker's
    // flag test and its wait still ends that wait at once.
    _wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (_wake == nullptr) {
        return -1;
    }
    // Set before the thread exists, because body tests it first and would otherwise leave without
    // running the job.
    _running.store(true, std::memory_order_release);
    _thread = CreateThread(nullptr, 0, &BkgThreadWin32::thread_entry, this, 0, nullptr);
    if (_thread == nullptr) {
        _running.store(false, std::memory_order_release);
        // Only the event is open at this point; closing it lets a later start begin afresh.
        close_handles();
        return -1;
    }
    return 0;
}

void BkgThreadWin32::stop() {
    if (_thread == nullptr) {
        return;
    }
    _running.store(false, std::memory_order_release);
    SetEvent(_wake);
    // No time limit: returning while the worker still runs a job would let the caller destroy
    // what the job uses.
    WaitForSingleObject(_thread, INFINITE);
    close_handles();
}

void BkgThreadWin32::close_handles() {
    if (_thread != nullptr) {
        CloseHandle(_thread);
        _thread = nullptr;
    }
    if (_wake != nullptr) {
        CloseHandle(_wake);
        _wake = nullptr;
    }
}

DWORD WINAPI BkgThreadWin32::thread_entry(LPVOID self) {
    static_cast<BkgThreadWin32*>(self)->body();
    return 0;
}

void BkgThreadWin32::body() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    while (_running.load(std::memory_order_acquire)) {
        if (_job != nullptr) {
            _job->run();
        }
        if (_running.load(std::memory_order_acquire)) {
            WaitForSingleObject(_wake, cycle_ms);
        }
    }
}

} // namespace plugkit
