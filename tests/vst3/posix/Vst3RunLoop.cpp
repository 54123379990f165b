/*
 * Answers a plug-in view as its host would and drives its callbacks from one thread. The register
 * calls append to two lists and take a reference on the handler; the unregister calls undo both.
 * On each round run_until turns those lists into a poll set and a wake-up time, calls the handlers
 * whose descriptors are readable, then the timers that are due.
 */
#include "tests/vst3/posix/Vst3RunLoop.h"

#include <poll.h>

#include <algorithm>

namespace vst3test {

TResult Vst3RunLoop::query_interface(const char* interface_id, void** obj) {
    if (interface_id == nullptr || obj == nullptr) {
        return result::invalid_argument;
    }
    if (is_same_tuid(interface_id, RunLoopInterface::iid)) {
        add_ref();
        *obj = static_cast<RunLoopInterface*>(this);
        return result::ok;
    }
    return answer(interface_id, obj, PlugFrameInterface::iid);
}

TResult Vst3RunLoop::resize_view(PlugViewInterface* view, ViewRect* new_size) {
    if (view == nullptr || new_size == nullptr) {
        return result::invalid_argument;
    }
    _resizes.push_back(*new_size);
    // A host gives the view the size it asked for, in the same call chain.
    return view->on_size(new_size);
}

TResult Vst3RunLoop::register_event_handler(EventHandlerInterface* handler, int fd) {
    if (handler == nullptr || fd < 0) {
        return result::invalid_argument;
    }
    handler->add_ref();
    _handlers.push_back({handler, fd});
    return result::ok;
}

TResult Vst3RunLoop::unregister_event_handler(EventHandlerInterface* handler) {
    const auto found = std::find_if(_handlers.begin(), _handlers.end(),
                                    [&](const Handler& h) { return h.handler == handler; });
    if (found == _handlers.end()) {
        return result::invalid_argument;
    }
    // Takes out the first match, so a handler registered for two descriptors needs two calls. The
    // entry goes before the reference, so code run by release no longer finds it here.
    _handlers.erase(found);
    handler->release();
    return result::ok;
}

TResult Vst3RunLoop::register_timer(TimerHandlerInterface* handler, std::uint64_t milliseconds) {
    if (handler == nullptr || milliseconds == 0) {
        return result::invalid_argument;
    }
    handler->add_ref();
    const std::chrono::milliseconds period(milliseconds);
    _timers.push_back({handler, period, Clock::now() + period});
    return result::ok;
}

TResult Vst3RunLoop::unregister_timer(TimerHandlerInterface* handler) {
    const auto found = std::find_if(_timers.begin(), _timers.end(),
                                    [&](const Timer& t) { return t.handler == handler; });
    if (found == _timers.end()) {
        return result::invalid_argument;
    }
    _timers.erase(found);
    handler->release();
    return result::ok;
}

bool Vst3RunLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        const auto now = Clock::now();
        if (now > deadline) {
            return false;
        }
        auto wake = deadline;
        for (const Timer& t : _timers) {
            wake = std::min(wake, t.next);
        }
        std::vector<pollfd> fds;
        for (const Handler& h : _handlers) {
            fds.push_back({h.fd, POLLIN, 0});
        }
        // The cast cuts fractions of a millisecond, so 0.4 ms left polls with 0 and the loop goes
        // round again. An overdue timer gives a negative wait, which poll would take as no time
        // limit, hence the floor of 0.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now);
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(wait.count(), 0)));
        // Handlers may unregister themselves (or others) while called: work on copies.
        const std::vector<Handler> handlers = _handlers;
        for (std::size_t i = 0; i < fds.size() && i < handlers.size(); ++i) {
            if ((fds[i].revents & POLLIN) != 0) {
                ++_fd_calls;
                handlers[i].handler->on_fd_is_set(handlers[i].fd);
            }
        }
        const auto fired = Clock::now();
        std::vector<TimerHandlerInterface*> due;
        // Due timers are gathered first because on_timer may change _timers and spoil a running
        // iteration.
        for (Timer& t : _timers) {
            if (t.next <= fired) {
                due.push_back(t.handler);
                // Counted from now, not from the missed time: a 10 ms timer that is 35 ms late
                // fires once.
                t.next = fired + t.period;
            }
        }
        for (TimerHandlerInterface* handler : due) {
            // An earlier callback in this round may have unregistered this timer and dropped its
            // reference, so the pointer is looked up before use.
            const bool still = std::any_of(_timers.begin(), _timers.end(),
                                           [&](const Timer& t) { return t.handler == handler; });
            if (still) {
                ++_timer_calls;
                handler->on_timer();
            }
        }
    }
    return true;
}

} // namespace vst3test
