#pragma once

#include "basic/LockFreeRecordRing.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/worker/worker.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace plugkit {

// Runs the plug-in's non-real-time work away from run(): on the host's worker when the host
// offers work:schedule, else on a thread of the plug-in's own that looks for requests every
// poll_ms. Requests and responses are whole atoms.
//
// Threads: schedule, front_response and pop_response on the audio thread (never allocate,
// lock or make a system call: the host's schedule function is real-time safe by contract,
// and the own thread only polls a lock-free ring); work_response in the host's run context;
// the handler and respond on the worker thread, one request at a time.
class Lv2Worker {
public:
    // What the worker does with a request. Worker thread.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void work(const LV2_Atom& request) = 0;
    };

    static constexpr std::size_t ring_bytes = 32768;
    static constexpr int poll_ms = 10;
    // How long respond waits for room (the audio thread drains the responses each block).
    static constexpr int respond_limit_ms = 2000;

    // handler: not owned. schedule: the host's, or null (a thread of the worker's own is
    // started).
    Lv2Worker(Handler& handler, const LV2_Worker_Schedule* schedule);
    // Stops the own thread after the request in hand.
    ~Lv2Worker();
    Lv2Worker(const Lv2Worker&) = delete;
    Lv2Worker& operator=(const Lv2Worker&) = delete;

    bool has_host_worker() const { return _schedule != nullptr; }

    // Audio thread: hands request to the worker; false when it was refused (no room).
    bool schedule(const LV2_Atom& request);
    // Worker thread, inside the handler: a message for the audio thread. Waits up to
    // respond_limit_ms for room; false when the message was dropped.
    bool respond(const LV2_Atom& message);
    // Audio thread: the oldest response, or null. Valid until pop_response.
    const LV2_Atom* front_response();
    void pop_response() { _responses.pop(); }

    // The host's worker calls (work:interface). work: the host's worker thread; a request
    // that is not one whole atom is ignored. work_response: the run context.
    LV2_Worker_Status work(LV2_Worker_Respond_Function host_respond,
                           LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data);
    LV2_Worker_Status work_response(std::uint32_t size, const void* body);

private:
    // The atom of size bytes of data when they hold exactly one whole atom; null otherwise.
    static const LV2_Atom* as_whole_atom(const void* data, std::size_t size);
    void run_own_thread();

    Handler& _handler;
    const LV2_Worker_Schedule* _schedule;
    basic::LockFreeRecordRing _responses{ring_bytes};
    // Own thread only.
    basic::LockFreeRecordRing _requests{ring_bytes};
    std::atomic<bool> _stopping{false};
    std::thread _thread;
    // Set while the host's work call runs (worker thread only).
    LV2_Worker_Respond_Function _host_respond = nullptr;
    LV2_Worker_Respond_Handle _host_handle = nullptr;
};

} // namespace plugkit
