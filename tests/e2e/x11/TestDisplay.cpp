/*
 * Opens an X connection for editor tests and sends fake clicks through the XTEST extension. The
 * constructor tries $DISPLAY first, then starts Xvfb and connects to the number it reports. Where
 * a step fails, _problem says why and _display stays or becomes null, so is_open has to be checked
 * before create_parent or click.
 */
#include "tests/e2e/x11/TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

constexpr int xvfb_start_limit_ms = 10000;
constexpr unsigned left_button = 1;

Display* as_display(void* display) {
    return static_cast<Display*>(display);
}

} // namespace

TestDisplay::TestDisplay() {
    const char* named = std::getenv("DISPLAY");
    if (named != nullptr && *named != '\0') {
        _display = XOpenDisplay(named);
    }
    if (_display == nullptr && !start_xvfb()) {
        return;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (XTestQueryExtension(as_display(_display), &event_base, &error_base, &major, &minor) ==
        False) {
        _problem = "the X server has no XTEST extension";
        XCloseDisplay(as_display(_display));
        _display = nullptr;
    }
}

// The connection is closed before its server ends, as Xlib exits the process when a server
// disappears under it. The test on _xvfb matters: kill with -1 would signal every process it may
// reach. waitpid leaves no zombie.
TestDisplay::~TestDisplay() {
    if (_display != nullptr) {
        XCloseDisplay(as_display(_display));
    }
    if (_xvfb > 0) {
        kill(_xvfb, SIGTERM);
        waitpid(_xvfb, nullptr, 0);
    }
}

bool TestDisplay::start_xvfb() {
    // Xvfb picks a free display number itself and writes it to the pipe (-displayfd), so
    // that test programs running side by side never share or race for a server.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        _problem = "no pipe for Xvfb";
        return false;
    }
    std::string fd_arg = std::to_string(pipe_fds[1]);
    char program[] = "Xvfb";
    char displayfd[] = "-displayfd", screen_opt[] = "-screen", screen[] = "0";
    char size[] = "1024x768x24", no_tcp[] = "-nolisten", tcp[] = "tcp";
    char* argv[] = {program, displayfd, fd_arg.data(), screen_opt, screen,
                    size,    no_tcp,    tcp,           nullptr};
    const int spawned = posix_spawnp(&_xvfb, program, nullptr, nullptr, argv, environ);
    // With this copy of the write end open, the pipe would never report its end if Xvfb died
    // early, and poll would wait out its full limit.
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        // A failed spawn leaves the pid unspecified, so it is reset for the destructor.
        _xvfb = -1;
        _problem = "no $DISPLAY and Xvfb cannot be started";
        return false;
    }
    std::string number;
    pollfd wait_for{pipe_fds[0], POLLIN, 0};
    char c = 0;
    // The limit applies to each byte, not to the whole number. Reading "99" and a newline gives
    // the display name ":99".
    while (poll(&wait_for, 1, xvfb_start_limit_ms) == 1 && read(pipe_fds[0], &c, 1) == 1 &&
           c != '\n') {
        number += c;
    }
    close(pipe_fds[0]);
    const std::string name = ":" + number;
    if (!number.empty()) {
        _display = XOpenDisplay(name.c_str());
    }
    if (_display == nullptr) {
        _problem = "Xvfb did not start";
        return false;
    }
    // Plug-in editors open their own connection to the display the process has.
    setenv("DISPLAY", name.c_str(), 1);
    return true;
}

unsigned long TestDisplay::create_parent(int width, int height) {
    Display* display = as_display(_display);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XMapRaised(display, window);
    // Waits until the server has handled the requests, so the editor's own connection can use the
    // window at once.
    XSync(display, False);
    return window;
}

void TestDisplay::click(unsigned long window, int x, int y) {
    Display* display = as_display(_display);
    int root_x = 0, root_y = 0;
    Window child = 0;
    // Fake motion takes root coordinates: with the window at (10, 20), a click at (350, 85) goes
    // to (360, 105).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(display, left_button, True, CurrentTime);
    XTestFakeButtonEvent(display, left_button, False, CurrentTime);
    XSync(display, False);
}

} // namespace e2e
