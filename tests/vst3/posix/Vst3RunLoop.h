#pragma once

// A host's user-interface loop for the editor tests on Linux: the frame the view is attached
// to, with the run loop (IRunLoop) it offers the plug-in. run_for polls the registered file
// descriptors and fires the registered timers on the calling thread, as a host's main loop
// does, and records every resize the view asks for.

#include "tests/vst3/Vst3HostObjects.h"

#include <chrono>
#include <functional>
#include <vector>

namespace vst3test {

class Vst3RunLoop final : public Owned<PlugFrameInterface>, public RunLoopInterface {
public:
    using Clock = std::chrono::steady_clock;

    TResult query_interface(const char* interface_id, void** obj) override;
    std::uint32_t add_ref() override { return Owned<PlugFrameInterface>::add_ref(); }
    std::uint32_t release() override { return Owned<PlugFrameInterface>::release(); }

    TResult resize_view(PlugViewInterface* view, ViewRect* new_size) override;

    TResult register_event_handler(EventHandlerInterface* handler, int fd) override;
    TResult unregister_event_handler(EventHandlerInterface* handler) override;
    TResult register_timer(TimerHandlerInterface* handler, std::uint64_t milliseconds) override;
    TResult unregister_timer(TimerHandlerInterface* handler) override;

    // Runs the loop until done() or the limit; true when done() held.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void run_for(std::chrono::milliseconds duration) {
        run_until([] { return false; }, duration);
    }

    std::size_t get_nbr_handlers() const { return _handlers.size(); }
    std::size_t get_nbr_timers() const { return _timers.size(); }
    // How often the handlers and timers were called.
    int get_fd_calls() const { return _fd_calls; }
    int get_timer_calls() const { return _timer_calls; }
    const std::vector<ViewRect>& get_resizes() const { return _resizes; }

private:
    struct Handler {
        EventHandlerInterface* handler;
        int fd;
    };
    struct Timer {
        TimerHandlerInterface* handler;
        std::chrono::milliseconds period;
        Clock::time_point next;
    };

    std::vector<Handler> _handlers;
    std::vector<Timer> _timers;
    std::vector<ViewRect> _resizes;
    int _fd_calls = 0;
    int _timer_calls = 0;
};

} // namespace vst3test
