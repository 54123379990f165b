#pragma once

// What the editor view does differently per platform, behind one interface: the window type
// the host hands, the toolkit window the editor object draws in, and the clock that drives
// the editor between the host's calls. linux/Vst3ViewLinux.cpp and win32/Vst3ViewWin32.cpp
// implement it (libraries plugkit_vst3_linux, plugkit_vst3_win32); the module entry hands
// the platform's recipe to the adapter, so the platform-neutral library names no platform.

#include <functional>
#include <memory>

namespace widgetry {
class WindowInterface;
}

namespace plugkit {

struct ProductIdentity;

namespace vst3 {

class PlugFrameInterface;

class Vst3ViewPlatform {
public:
    // The editor's periodic work on the host's user-interface thread.
    using Tick = std::function<void()>;

    virtual ~Vst3ViewPlatform() = default;

    // Once the editor window is open in the host's parent: start the clock that calls tick
    // (and, on Linux, handles the window's X events). false when the host offers no way to
    // drive the editor (the view then closes it again).
    virtual bool attach(PlugFrameInterface* frame, widgetry::WindowInterface& window,
                        Tick tick) = 0;
    // Stops the clock; no tick comes after it returns. Harmless when not attached.
    virtual void detach() = 0;
};

// One platform's parts of the editor view.
struct ViewPlatformRecipe {
    // The host's window type: "X11EmbedWindowID" or "HWND".
    const char* type;
    std::unique_ptr<Vst3ViewPlatform> (*make_platform)();
    // The toolkit window for the editor object (which sizes it).
    std::unique_ptr<widgetry::WindowInterface> (*make_window)(const ProductIdentity& identity);
};

// This platform's recipe.
const ViewPlatformRecipe& get_view_platform();

} // namespace vst3
} // namespace plugkit
