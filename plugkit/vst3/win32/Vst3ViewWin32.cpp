// The editor view on Windows: a Win32 child of the host's window (the HWND the host hands).
// The host's message loop drives the window, its timers and its repaints; a thread timer on
// the same loop runs the editor's periodic work.
#include "plugkit/vst3/Vst3ViewPlatform.h"

#include "plugkit/ProductIdentity.h"
#include "plugkit/frontend/EditorWindowNames.h"
#include "plugkit/vst3/Vst3Records.h"
#include "widgetry/win32/WindowWin32.h"

#include <windows.h>

#include <map>

namespace plugkit::vst3 {

namespace {

constexpr UINT timer_ms = 10;
constexpr widgetry::Point initial_window_size{100, 100};

class Vst3ViewWin32;

// Thread timers call back with their id alone: the views whose timers run, by id. Only the
// user-interface thread touches it.
std::map<UINT_PTR, Vst3ViewWin32*>& use_timers() {
    static std::map<UINT_PTR, Vst3ViewWin32*> timers;
    return timers;
}

class Vst3ViewWin32 final : public Vst3ViewPlatform {
public:
    ~Vst3ViewWin32() override { detach(); }

    bool attach(PlugFrameInterface* /*frame*/, widgetry::WindowInterface& /*window*/,
                Tick tick) override {
        detach();
        _tick = std::move(tick);
        _timer = SetTimer(nullptr, 0, timer_ms, on_timer);
        if (_timer == 0) {
            return false;
        }
        use_timers()[_timer] = this;
        return true;
    }

    void detach() override {
        if (_timer == 0) {
            return;
        }
        KillTimer(nullptr, _timer);
        use_timers().erase(_timer);
        _timer = 0;
    }

private:
    static void CALLBACK on_timer(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
        const auto found = use_timers().find(id);
        if (found != use_timers().end()) {
            found->second->_tick();
        }
    }

    Tick _tick;
    UINT_PTR _timer = 0;
};

std::unique_ptr<Vst3ViewPlatform> make_platform() {
    return std::make_unique<Vst3ViewWin32>();
}

std::unique_ptr<widgetry::WindowInterface> make_window(const ProductIdentity& identity) {
    return std::make_unique<widgetry::WindowWin32>(initial_window_size,
                                                   make_editor_window_names(identity));
}

} // namespace

const ViewPlatformRecipe& get_view_platform() {
    static const ViewPlatformRecipe recipe{view_type_hwnd, make_platform, make_window};
    return recipe;
}

} // namespace plugkit::vst3
