#pragma once

#include "plugkit/jobs/BkgThreadHandlerInterface.h"

#include <atomic>
#include <memory>

#include <windows.h>

namespace plugkit {

// The worker thread on Windows: a thread at THREAD_PRIORITY_LOWEST running its job every
// 50 ms. stop wakes the worker at once and waits for it to leave, at most the stop limit; a
// worker still inside its job after that ends on its own (its state is shared with it, so
// this object may go at once).
class BkgThreadWin32 final : public BkgThreadHandlerInterface {
public:
    explicit BkgThreadWin32(DWORD stop_limit_ms_value = stop_limit_ms)
        : _stop_limit_ms(stop_limit_ms_value) {}
    ~BkgThreadWin32() override;
    BkgThreadWin32(const BkgThreadWin32&) = delete;
    BkgThreadWin32& operator=(const BkgThreadWin32&) = delete;

    void set_job(BkgInterface* job) override { _shared->job.store(job); }
    std::int32_t start() override;
    bool stop() override;
    void hand_over(std::shared_ptr<void> keep_alive) override;

private:
    // What the worker reads; it keeps its own reference, so an abandoned worker never touches
    // this object. The wake event is closed by the last owner.
    struct Shared {
        ~Shared();
        std::atomic<BkgInterface*> job{nullptr};
        std::atomic<bool> running{false};
        // Signalled by stop so that the worker does not sleep out its cycle.
        HANDLE wake = nullptr;
        // Set once by hand_over, released by the worker's reference when it leaves.
        std::shared_ptr<void> keep_alive;
    };

    static DWORD WINAPI thread_entry(LPVOID shared);
    static void body(Shared& shared);
    void close_thread();

    DWORD _stop_limit_ms;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::shared_ptr<Shared> _abandoned; // the state of the last worker that stop left behind
    HANDLE _thread = nullptr;
};

} // namespace plugkit
