#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace plugkit {

// The worker thread of a sequencer port. start runs body on a new thread; stop raises the
// stop request, makes the wake descriptor readable so that a body waiting in poll returns,
// and joins the thread. Started and stopped on the adapter's thread.
class AlsaPortThread {
public:
    AlsaPortThread() = default;
    ~AlsaPortThread();
    AlsaPortThread(const AlsaPortThread&) = delete;
    AlsaPortThread& operator=(const AlsaPortThread&) = delete;

    // 0, or -1 when the thread or its wake pipe cannot be created.
    int start(std::function<void()> body);
    void stop();

    // For the body: poll this descriptor for reading, and end when stop is requested.
    int get_wake_fd() const { return _wake[0]; }
    bool is_stop_requested() const { return _stop.load(std::memory_order_acquire); }

private:
    void close_pipe();

    std::thread _thread;
    std::atomic<bool> _stop{false};
    int _wake[2] = {-1, -1};
};

} // namespace plugkit
