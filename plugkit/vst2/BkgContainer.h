#pragma once

#include "plugkit/vst2/BkgInterface.h"

#include <mutex>
#include <vector>

namespace plugkit {

// An ordered list of jobs (not owned) run one after the other. The worker thread runs it
// while the host's threads may add or drop a job: a mutex guards the list (never the audio
// thread).
class BkgContainer final : public BkgInterface {
public:
    // Runs every job's run in list order.
    void run() override;
    void add(BkgInterface* job);
    // Drops the last job of the list, if any.
    void remove_last();
    void clear();

private:
    std::mutex _lock;
    std::vector<BkgInterface*> _jobs;
};

} // namespace plugkit
