/*
 * Carries atoms between the audio thread and a worker, which is either the host's or a thread
 * started here. A request goes from schedule to the handler, and the handler may answer through
 * respond. In both modes the answer ends up in _responses, where front_response and pop_response
 * take it out; with a host worker it gets there by way of the host's function and work_response.
 */
#include "plugkit/lv2/Lv2Worker.h"

#include <chrono>

namespace plugkit {

namespace {

constexpr int respond_retry_ms = 2;

void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

Lv2Worker::Lv2Worker(Handler& handler, const LV2_Worker_Schedule* schedule)
    : _handler(handler), _schedule(schedule) {
    if (_schedule == nullptr) {
        // Started in the body because _host_respond and _host_handle are declared after _thread,
        // and respond may read them as soon as the thread runs.
        _thread = std::thread([this] { run_own_thread(); });
    }
}

Lv2Worker::~Lv2Worker() {
    _stopping.store(true, std::memory_order_release);
    if (_thread.joinable()) {
        _thread.join();
    }
}

const LV2_Atom* Lv2Worker::as_whole_atom(const void* data, std::size_t size) {
    if (data == nullptr || size < sizeof(LV2_Atom)) {
        return nullptr;
    }
    const auto* atom = static_cast<const LV2_Atom*>(data);
    // Bytes after the atom are accepted. An atom with a body of 4 needs 12 bytes, so size 16
    // passes and size 10 gives null.
    return sizeof(LV2_Atom) + atom->size <= size ? atom : nullptr;
}

bool Lv2Worker::schedule(const LV2_Atom& request) {
    const std::uint32_t size = lv2_atom_total_size(&request);
    if (_schedule != nullptr) {
        return _schedule->schedule_work(_schedule->handle, size, &request) == LV2_WORKER_SUCCESS;
    }
    return _requests.push(&request, size);
}

bool Lv2Worker::respond(const LV2_Atom& message) {
    const std::uint32_t size = lv2_atom_total_size(&message);
    for (int waited = 0; waited <= respond_limit_ms; waited += respond_retry_ms) {
        const bool sent = _host_respond != nullptr
                              ? _host_respond(_host_handle, size, &message) == LV2_WORKER_SUCCESS
                              : _responses.push(&message, size);
        if (sent) {
            return true;
        }
        // Tested after the attempt, so one try is made even while stopping; without it the
        // destructor's join could wait out the whole limit.
        if (_stopping.load(std::memory_order_acquire)) {
            return false;
        }
        sleep_ms(respond_retry_ms);
    }
    return false;
}

const LV2_Atom* Lv2Worker::front_response() {
    std::size_t size = 0;
    const std::uint8_t* record = _responses.front(size);
    return record != nullptr ? as_whole_atom(record, size) : nullptr;
}

LV2_Worker_Status Lv2Worker::work(LV2_Worker_Respond_Function host_respond,
                                  LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                  const void* data) {
    const LV2_Atom* request = as_whole_atom(data, size);
    // Without work:schedule the own thread is the worker: a host's call is not taken.
    if (request == nullptr || host_respond == nullptr || _schedule == nullptr) {
        return LV2_WORKER_ERR_UNKNOWN;
    }
    // The host's function may be used only during this call, so it is cleared again once the
    // handler returns.
    _host_respond = host_respond;
    _host_handle = handle;
    _handler.work(*request);
    _host_respond = nullptr;
    _host_handle = nullptr;
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status Lv2Worker::work_response(std::uint32_t size, const void* body) {
    if (as_whole_atom(body, size) == nullptr) {
        return LV2_WORKER_ERR_UNKNOWN;
    }
    return _responses.push(body, size) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

void Lv2Worker::run_own_thread() {
    while (!_stopping.load(std::memory_order_acquire)) {
        std::size_t size = 0;
        while (const std::uint8_t* record = _requests.front(size)) {
            if (const LV2_Atom* request = as_whole_atom(record, size)) {
                _handler.work(*request);
            }
            // Popped only now because request points into the ring's record while the handler
            // reads it.
            _requests.pop();
            // Leaves requests still queued undone, so that the destructor waits for one request at
            // most.
            if (_stopping.load(std::memory_order_acquire)) {
                return;
            }
        }
        sleep_ms(poll_ms);
    }
}

} // namespace plugkit
