/*
 * Runs a port's worker thread and ends it through a stop flag plus a pipe that wakes it from poll.
 * start begins with stop, so one object has at most one thread and one pipe at a time.
 */
#include "plugkit/midi/alsa/AlsaPortThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace plugkit {

AlsaPortThread::~AlsaPortThread() {
    stop();
}

int AlsaPortThread::start(std::function<void()> body) {
    stop();
    if (::pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        _wake[0] = _wake[1] = -1;
        return -1;
    }
    _stop.store(false, std::memory_order_release);
    try {
        _thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        close_pipe();
        return -1;
    }
    return 0;
}

void AlsaPortThread::stop() {
    if (_thread.joinable()) {
        _stop.store(true, std::memory_order_release);
        const char byte = 1;
        // The pipe is empty or holds this one byte: the write cannot block or fail short.
        [[maybe_unused]] const ssize_t written = ::write(_wake[1], &byte, 1);
        // The join comes before the pipe is closed, so the body never polls a descriptor that is
        // already closed or reused.
        _thread.join();
    }
    close_pipe();
}

void AlsaPortThread::close_pipe() {
    for (int& fd : _wake) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

} // namespace plugkit
