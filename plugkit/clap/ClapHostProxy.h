#pragma once

#include "plugkit/clap/ClapAbi.h"

#include <cstdint>

namespace plugkit {

// The host as the plug-in reaches it: the host record and the extensions it offers, looked up
// once in the plug-in's init (never in create_plugin) and checked for null, function by
// function, before every use. A missing extension or function makes its calls do nothing and
// answer false.
//
// Threads: as the host's functions are tagged (see ClapAbi.h); the proxy keeps no state of its
// own after find_extensions.
class ClapHostProxy {
public:
    explicit ClapHostProxy(const clap::Host* host) : _host(host) {}

    // The plug-in's init, on the main thread.
    void find_extensions();

    const clap::Host* use_host() const { return _host; }

    // [any]
    void request_callback() const;
    void request_process() const;
    void request_restart() const;
    // [any] but the audio thread.
    void request_flush() const;

    // [main]
    void rescan_params(std::uint32_t flags) const;
    void mark_dirty() const;
    bool has_timer_support() const;
    bool register_timer(std::uint32_t period_ms, clap::Id& timer_id) const;
    bool unregister_timer(clap::Id timer_id) const;
    bool has_fd_support() const;
    bool register_fd(int fd, std::uint32_t flags) const;
    bool unregister_fd(int fd) const;
    // The host's answer to a resize the plug-in asks for (false without the gui extension).
    bool request_resize(std::uint32_t width, std::uint32_t height) const;

private:
    template <class Extension>
    const Extension* find(const char* id) const;

    const clap::Host* _host;
    const clap::HostParams* _params = nullptr;
    const clap::HostState* _state = nullptr;
    const clap::HostGui* _gui = nullptr;
    const clap::HostTimerSupport* _timers = nullptr;
    const clap::HostPosixFdSupport* _fds = nullptr;
};

} // namespace plugkit
