#pragma once

#include "plugkit/jobs/BkgInterface.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace plugkit {

// An ordered list of jobs (not owned) run one after the other. The worker thread runs it
// while the host's threads may add or drop a job: a mutex guards the list (never the audio
// thread).
class BkgContainer final : public BkgInterface {
public:
    // Runs every job's run in list order, until the container is stopped.
    void run() override;
    // No job starts after this (the one running goes on to its end).
    void stop() { _stopped.store(true, std::memory_order_release); }
    void add(BkgInterface* job);
    // Drops the last job of the list, if any.
    void remove_last();
    void clear();

private:
    std::atomic<bool> _stopped{false};
    std::mutex _lock;
    std::vector<BkgInterface*> _jobs;
};

} // namespace plugkit
