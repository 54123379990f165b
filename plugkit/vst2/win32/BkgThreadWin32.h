#pragma once

#include "plugkit/vst2/BkgThreadHandlerInterface.h"

#include <atomic>

#include <windows.h>

namespace plugkit {

// The worker thread on Windows: a thread at THREAD_PRIORITY_LOWEST running its job every
// 50 ms. stop wakes the worker at once and waits until it has left, however long the job it
// is running takes, so the job and its owner can be destroyed right after.
class BkgThreadWin32 final : public BkgThreadHandlerInterface {
public:
    BkgThreadWin32() = default;
    ~BkgThreadWin32() override;
    BkgThreadWin32(const BkgThreadWin32&) = delete;
    BkgThreadWin32& operator=(const BkgThreadWin32&) = delete;

    void set_job(BkgInterface* job) override { _job = job; }
    std::int32_t start() override;
    void stop() override;

private:
    static DWORD WINAPI thread_entry(LPVOID self);
    void body();
    void close_handles();

    BkgInterface* _job = nullptr;
    HANDLE _thread = nullptr;
    // Signalled by stop so that the worker does not sleep out its cycle.
    HANDLE _wake = nullptr;
    std::atomic<bool> _running{false};
};

} // namespace plugkit
