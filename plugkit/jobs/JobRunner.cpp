/*
 * Keeps one shared job list, which the worker runs as if it were a single job. Shutdown goes in a
 * fixed order: refuse further starts, stop the list, stop the thread, then either clear the list
 * or hand it over. Stopping is final, so start answers -1 afterwards.
 */
#include "plugkit/jobs/JobRunner.h"

#include <utility>

namespace plugkit {

JobRunner::JobRunner(std::unique_ptr<BkgThreadHandlerInterface> thread)
    : _thread(std::move(thread)) {}

JobRunner::~JobRunner() {
    stop();
}

void JobRunner::add(BkgInterface& job) {
    _jobs->add(&job);
}

std::int32_t JobRunner::start_dsp_job(BkgInterface* job) {
    if (job == nullptr || _dsp_job_running) {
        return -1;
    }
    _dsp_job_running = true;
    _jobs->add(job);
    return 0;
}

void JobRunner::stop_dsp_job() {
    if (_dsp_job_running) {
        _dsp_job_running = false;
        // The job is taken out by position, not by pointer, so add must not be called while the
        // DSP object's job is in the list.
        _jobs->remove_last();
    }
}

std::int32_t JobRunner::start() {
    if (_thread == nullptr || _stopped) {
        return -1;
    }
    _thread->set_job(_jobs.get());
    return _thread->start();
}

bool JobRunner::stop(const KeepAlive& keep_alive) {
    if (_stopped) {
        return true;
    }
    _stopped = true;
    _jobs->stop();
    if (_thread == nullptr || _thread->stop()) {
        _jobs->clear();
        return true;
    }
    // The worker is stuck inside a job: it keeps the list and what its jobs touch.
    struct Abandoned {
        std::shared_ptr<BkgContainer> jobs;
        std::shared_ptr<void> parts;
    };
    auto abandoned = std::make_shared<Abandoned>();
    // Shared ownership keeps the raw pointer given to set_job valid after this runner is gone.
    abandoned->jobs = _jobs;
    abandoned->parts = keep_alive ? keep_alive() : nullptr;
    _thread->hand_over(std::move(abandoned));
    return false;
}

} // namespace plugkit
