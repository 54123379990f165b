// The editor view on Linux: an X11 child of the host's window, driven by the host's run loop.
// X sends a plug-in nothing by itself, and VST 3 has no idle call: the view asks the frame for
// the host's IRunLoop when it is attached and registers there an event handler on the
// window's X connection and a timer. Both handle the window's X events, run its timers and
// repaint (WindowX11::process_events) on the host's user-interface thread; the timer also
// runs the editor's periodic work. No thread of the plug-in's own touches the connection.
#include "plugkit/vst3/Vst3ViewPlatform.h"

#include "plugkit/ProductIdentity.h"
#include "plugkit/frontend/EditorWindowNames.h"
#include "plugkit/vst3/Vst3Interfaces.h"
#include "plugkit/vst3/Vst3RefCount.h"
#include "widgetry/x11/WindowX11.h"

#include <X11/Xlib.h>

namespace plugkit::vst3 {

namespace {

// The editor's clock, in milliseconds: often enough for the toolkit's timers and the
// drag's feel, rarely enough to cost nothing while idle.
constexpr std::uint64_t timer_ms = 10;
constexpr widgetry::Point initial_window_size{100, 100};

// The handlers the host's run loop calls. The host may keep references after the view let
// go of them, so the object frees itself at its last release and does nothing once
// disconnected.
class RunLoopClient final : public EventHandlerInterface, public TimerHandlerInterface {
public:
    RunLoopClient(widgetry::WindowX11& window, Vst3ViewPlatform::Tick tick)
        : _window(&window), _tick(std::move(tick)) {}

    TResult query_interface(const char* interface_id, void** obj) override {
        if (interface_id == nullptr || obj == nullptr) {
            return no_interface(obj);
        }
        if (is_same_tuid(interface_id, UnknownInterface::iid) ||
            is_same_tuid(interface_id, EventHandlerInterface::iid)) {
            return hand_out(static_cast<EventHandlerInterface*>(this), obj);
        }
        if (is_same_tuid(interface_id, TimerHandlerInterface::iid)) {
            return hand_out(static_cast<TimerHandlerInterface*>(this), obj);
        }
        return no_interface(obj);
    }
    std::uint32_t add_ref() override { return _refs.add(); }
    std::uint32_t release() override {
        const std::uint32_t left = _refs.drop();
        if (left == 0) {
            delete this;
        }
        return left;
    }

    void on_fd_is_set(int /*fd*/) override {
        if (_window != nullptr) {
            _window->process_events();
        }
    }
    void on_timer() override {
        if (_window == nullptr) {
            return;
        }
        _tick();
        if (_window != nullptr) { // the tick may have closed the editor
            _window->process_events();
        }
    }

    void disconnect() { _window = nullptr; }

private:
    ~RunLoopClient() = default;

    RefCount _refs;
    widgetry::WindowX11* _window;
    Vst3ViewPlatform::Tick _tick;
};

class Vst3ViewLinux final : public Vst3ViewPlatform {
public:
    ~Vst3ViewLinux() override { detach(); }

    bool attach(PlugFrameInterface* frame, widgetry::WindowInterface& window, Tick tick) override {
        detach();
        auto* x11 = dynamic_cast<widgetry::WindowX11*>(&window);
        void* obj = nullptr;
        if (frame == nullptr || x11 == nullptr || x11->get_display() == nullptr ||
            frame->query_interface(RunLoopInterface::iid.data(), &obj) != result::ok ||
            obj == nullptr) {
            return false;
        }
        _run_loop = static_cast<RunLoopInterface*>(obj);
        _client = new RunLoopClient(*x11, std::move(tick));
        _fd_registered = _run_loop->register_event_handler(
                             _client, ConnectionNumber(x11->get_display())) == result::ok;
        _timer_registered = _run_loop->register_timer(_client, timer_ms) == result::ok;
        if (!_timer_registered) {
            detach();
            return false;
        }
        return true;
    }

    void detach() override {
        if (_run_loop == nullptr) {
            return;
        }
        _client->disconnect();
        if (_fd_registered) {
            _run_loop->unregister_event_handler(_client);
        }
        if (_timer_registered) {
            _run_loop->unregister_timer(_client);
        }
        _fd_registered = _timer_registered = false;
        static_cast<EventHandlerInterface*>(_client)->release();
        _client = nullptr;
        _run_loop->release();
        _run_loop = nullptr;
    }

private:
    RunLoopInterface* _run_loop = nullptr; // one reference held
    RunLoopClient* _client = nullptr;      // one reference held
    bool _fd_registered = false;
    bool _timer_registered = false;
};

std::unique_ptr<Vst3ViewPlatform> make_platform() {
    return std::make_unique<Vst3ViewLinux>();
}

std::unique_ptr<widgetry::WindowInterface> make_window(const ProductIdentity& identity) {
    return std::make_unique<widgetry::WindowX11>(initial_window_size,
                                                 make_editor_window_names(identity));
}

} // namespace

const ViewPlatformRecipe& get_view_platform() {
    static const ViewPlatformRecipe recipe{view_type_x11, make_platform, make_window};
    return recipe;
}

} // namespace plugkit::vst3
