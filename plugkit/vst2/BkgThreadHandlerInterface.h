#pragma once

#include <cstdint>

namespace plugkit {

class BkgInterface;

// A low-priority worker thread that runs one job about every 50 ms.
class BkgThreadHandlerInterface {
public:
    static constexpr int cycle_ms = 50;

    virtual ~BkgThreadHandlerInterface() = default;
    // The job (not owned) the worker runs; set before start.
    virtual void set_job(BkgInterface* job) = 0;
    // 0 when the worker runs (or already ran), -1 when it could not be started.
    virtual std::int32_t start() = 0;
    // Returns once the worker has left: no job runs after stop returns.
    virtual void stop() = 0;
};

} // namespace plugkit
