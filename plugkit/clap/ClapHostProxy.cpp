/*
 * Wraps the host's callbacks so that callers need no null checks. find_extensions fills the
 * extension pointers, and until it has run, every call that depends on an extension acts as if the
 * host lacked it. The calls on the host record itself work without that step.
 */
#include "plugkit/clap/ClapHostProxy.h"

namespace plugkit {

template <class Extension>
const Extension* ClapHostProxy::find(const char* id) const {
    if (_host == nullptr || _host->get_extension == nullptr) {
        return nullptr;
    }
    // The cast is unchecked, so each type must be paired with its own id in find_extensions.
    return static_cast<const Extension*>(_host->get_extension(_host, id));
}

void ClapHostProxy::find_extensions() {
    _params = find<clap::HostParams>(clap::ext_params);
    _state = find<clap::HostState>(clap::ext_state);
    _gui = find<clap::HostGui>(clap::ext_gui);
    _timers = find<clap::HostTimerSupport>(clap::ext_timer_support);
    _fds = find<clap::HostPosixFdSupport>(clap::ext_posix_fd_support);
}

void ClapHostProxy::request_callback() const {
    if (_host != nullptr && _host->request_callback != nullptr) {
        _host->request_callback(_host);
    }
}

void ClapHostProxy::request_process() const {
    if (_host != nullptr && _host->request_process != nullptr) {
        _host->request_process(_host);
    }
}

void ClapHostProxy::request_restart() const {
    if (_host != nullptr && _host->request_restart != nullptr) {
        _host->request_restart(_host);
    }
}

void ClapHostProxy::request_flush() const {
    // A non-null extension implies a non-null host, since find answers null without one.
    if (_params != nullptr && _params->request_flush != nullptr) {
        _params->request_flush(_host);
    } else {
        // Without request_flush, a process call is asked for instead, as processing also carries
        // parameter events.
        request_process();
    }
}

void ClapHostProxy::rescan_params(std::uint32_t flags) const {
    if (_params != nullptr && _params->rescan != nullptr) {
        _params->rescan(_host, flags);
    }
}

void ClapHostProxy::mark_dirty() const {
    if (_state != nullptr && _state->mark_dirty != nullptr) {
        _state->mark_dirty(_host);
    }
}

bool ClapHostProxy::has_timer_support() const {
    // Both functions are required, so a timer that was registered can also be removed.
    return _timers != nullptr && _timers->register_timer != nullptr &&
           _timers->unregister_timer != nullptr;
}

bool ClapHostProxy::register_timer(std::uint32_t period_ms, clap::Id& timer_id) const {
    // Reset first, so a host that answers true without giving an id still counts as a failure.
    timer_id = clap::invalid_id;
    return has_timer_support() && _timers->register_timer(_host, period_ms, &timer_id) &&
           timer_id != clap::invalid_id;
}

bool ClapHostProxy::unregister_timer(clap::Id timer_id) const {
    return has_timer_support() && timer_id != clap::invalid_id &&
           _timers->unregister_timer(_host, timer_id);
}

bool ClapHostProxy::has_fd_support() const {
    return _fds != nullptr && _fds->register_fd != nullptr && _fds->unregister_fd != nullptr;
}

bool ClapHostProxy::register_fd(int fd, std::uint32_t flags) const {
    // A negative descriptor, such as the -1 of a closed editor, never reaches the host.
    return has_fd_support() && fd >= 0 && _fds->register_fd(_host, fd, flags);
}

bool ClapHostProxy::unregister_fd(int fd) const {
    return has_fd_support() && fd >= 0 && _fds->unregister_fd(_host, fd);
}

bool ClapHostProxy::request_resize(std::uint32_t width, std::uint32_t height) const {
    return _gui != nullptr && _gui->request_resize != nullptr &&
           _gui->request_resize(_host, width, height);
}

} // namespace plugkit
