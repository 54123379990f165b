#pragma once

// A host's window on an X display, for the editor of the first instance of a storm: the
// parent that effEditOpen receives. Exists only where a display can be opened.

#include <cstdint>
#include <memory>

namespace stress {

class HostWindowX11 {
public:
    // Null when no display can be opened (no DISPLAY, no server).
    static std::unique_ptr<HostWindowX11> open(int width, int height);
    ~HostWindowX11();
    HostWindowX11(const HostWindowX11&) = delete;
    HostWindowX11& operator=(const HostWindowX11&) = delete;

    // The X display (effEditOpen's value) and the window id (its pointer).
    std::intptr_t get_display() const;
    void* get_window() const;
    // Handles and drops the window's own events.
    void drain_events();

private:
    struct Native;
    explicit HostWindowX11(std::unique_ptr<Native> native);
    std::unique_ptr<Native> _native;
};

} // namespace stress
