#pragma once

#include "plugkit/jobs/BkgContainer.h"
#include "plugkit/jobs/BkgThreadHandlerInterface.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plugkit {

// A front end's background jobs and the worker that runs them: the jobs the front end adds
// (run in the order added) and, last, the DSP object's own job while the DSP object wants it.
//
// Threads: add, start, start_dsp_job, stop_dsp_job and stop on the front end's non-audio
// threads (construction, the host's requests, the DSP object's init and exit); the worker
// runs the jobs. Without a worker (null thread) run_pass runs one pass where the front end
// chooses (a host's worker, an idle call). Nothing here runs on an audio thread.
class JobRunner {
public:
    // What an abandoned worker may still touch besides the job list (the front end's parts
    // that its jobs use). Called only when stop has to abandon the worker.
    using KeepAlive = std::function<std::shared_ptr<void>()>;

    // thread: owned; null for none.
    explicit JobRunner(std::unique_ptr<BkgThreadHandlerInterface> thread);
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // job: not owned; outlives the runner (or is handed over by keep_alive).
    void add(BkgInterface& job);
    // The DSP object's job (not owned), after every added one. 0 when it joins; -1 without a
    // job or while one runs.
    std::int32_t start_dsp_job(BkgInterface* job);
    void stop_dsp_job();
    bool has_dsp_job() const { return _dsp_job_running; }

    // Starts the worker: 0, or -1 without one or when it cannot start.
    std::int32_t start();
    // No job starts after this. True when the worker has left (or never ran). False when it is
    // still inside a job after its stop limit: it is then left to finish on its own with the
    // job list and what keep_alive gives.
    bool stop(const KeepAlive& keep_alive = {});
    // One pass of every job, on the caller's thread (front ends without a worker).
    void run_pass() { _jobs->run(); }
    bool has_worker() const { return _thread != nullptr; }

private:
    std::unique_ptr<BkgThreadHandlerInterface> _thread;
    std::shared_ptr<BkgContainer> _jobs = std::make_shared<BkgContainer>();
    bool _dsp_job_running = false;
    bool _stopped = false;
};

// The platform's worker thread (posix/, win32/), running its job about every 50 ms.
std::unique_ptr<BkgThreadHandlerInterface> make_platform_bkg_thread();

} // namespace plugkit
