#pragma once

#include <cstdint>
#include <memory>

namespace plugkit {

class BkgInterface;

// A low-priority worker thread that runs one job about every 50 ms.
class BkgThreadHandlerInterface {
public:
    static constexpr int cycle_ms = 50;
    // How long stop waits for the worker to leave its job.
    static constexpr int stop_limit_ms = 4000;

    virtual ~BkgThreadHandlerInterface() = default;
    // The job (not owned) the worker runs; set before start.
    virtual void set_job(BkgInterface* job) = 0;
    // 0 when the worker runs (or already ran), -1 when it could not be started.
    virtual std::int32_t start() = 0;
    // Asks the worker to leave and waits for it, at most the stop limit. True when it has
    // left (or never ran): no job runs after stop returns. False when it is still inside its
    // job after the limit (a host call that does not return): the worker is then left to
    // finish on its own, and the caller hands over the job and what it touches.
    virtual bool stop() = 0;
    // After a stop that answered false: what the abandoned worker may still touch. The worker
    // releases it when it leaves (at once when it has left meanwhile).
    virtual void hand_over(std::shared_ptr<void> keep_alive) = 0;
};

} // namespace plugkit
