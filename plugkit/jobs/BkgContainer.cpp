/*
 * Runs a list of jobs under the mutex that guards changes to it, so changes wait for the run's end
 * and a job must not make them itself.
 */
#include "plugkit/jobs/BkgContainer.h"

namespace plugkit {

void BkgContainer::run() {
    const std::lock_guard<std::mutex> guard(_lock);
    for (BkgInterface* job : _jobs) {
        // A stop during one job skips the rest.
        if (_stopped.load(std::memory_order_acquire)) {
            return;
        }
        job->run();
    }
}

void BkgContainer::add(BkgInterface* job) {
    const std::lock_guard<std::mutex> guard(_lock);
    _jobs.push_back(job);
}

void BkgContainer::remove_last() {
    const std::lock_guard<std::mutex> guard(_lock);
    if (!_jobs.empty()) {
        _jobs.pop_back();
    }
}

void BkgContainer::clear() {
    const std::lock_guard<std::mutex> guard(_lock);
    _jobs.clear();
}

} // namespace plugkit
