/*
 * Starts a private Xvfb before the tests, stops it after them, and gives tests the means to set X
 * resources, fake input and read pixels on it. The server's process id and the reason it is
 * unusable are shared file-level state: SetUp() writes them and x_server_available() reports the
 * reason. DISPLAY ties the parts together, since xrdb and XOpenDisplay(nullptr) both take the
 * server from it, so they have to run after SetUp() has succeeded.
 */
#include "tests/support/x11/XvfbServer.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test_support {

namespace {

constexpr int startup_timeout_ms = 10000;
constexpr int screen_width = 1024;
constexpr int screen_height = 768;

pid_t server_pid = -1;
// Doubles as the status: an empty text means that the server runs. It starts non-empty, so asking
// before SetUp() gives a reason too.
std::string failure = "the X server was not started";

// The program's path on PATH, or empty.
std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // Without a further colon, find() gives npos and min() turns that into the end of the
        // text. For "/usr/bin:/bin" the ends are 8 and 13; start then becomes 14, past the size of
        // 13, and the loop stops.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Reads the display number that Xvfb writes once it accepts connections.
std::string read_display_number(int fd) {
    std::string number;
    pollfd waiting{fd, POLLIN, 0};
    // The timeout applies to the wait for each byte, not to the whole number. If the server dies
    // first, the pipe closes, read() returns 0 and the result is empty.
    while (poll(&waiting, 1, startup_timeout_ms) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    return number;
}

} // namespace

void XvfbEnvironment::SetUp() {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        failure = "Xvfb is not installed (package xvfb): gui tests skipped";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        failure = "cannot make a pipe for Xvfb";
        return;
    }
    // The child inherits the pipe's write end under the same descriptor number across exec, so the
    // number can be passed as text.
    const std::string fd_text = std::to_string(fds[1]);
    const std::string screen =
        std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
    server_pid = fork();
    if (server_pid == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);              // no server outlives a crashed test
        const int quiet = open("/dev/null", O_WRONLY); // it reports the displays it skips
        if (quiet >= 0) {
            dup2(quiet, STDERR_FILENO);
        }

        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached when exec fails. _exit() skips the exit handlers and stdio buffers that the
        // child copied from the test program.
        _exit(127);
    }
    // The parent must drop its own write end, or the pipe would stay open after the server's death
    // and the read would wait for the full timeout.
    close(fds[1]);
    const std::string number = server_pid > 0 ? read_display_number(fds[0]) : std::string();
    close(fds[0]);
    if (number.empty()) {
        failure = "Xvfb did not start";
        // Stops and reaps a server that stayed silent; after a failed fork the pid is -1 and this
        // does nothing.
        TearDown();
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    failure.clear();
}

void XvfbEnvironment::TearDown() {
    // The check matters beyond tidiness: kill() with a pid of -1 signals every process the user
    // may signal.
    if (server_pid > 0) {
        kill(server_pid, SIGTERM);
        waitpid(server_pid, nullptr, 0);
        server_pid = -1;
    }
}

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object.
[[maybe_unused]] const ::testing::Environment* const xvfb_environment =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

bool x_server_available(std::string& reason) {
    reason = failure;
    return failure.empty();
}

ScopedXResources::ScopedXResources(const std::string& resources) {
    const std::string xrdb = find_program("xrdb");
    if (xrdb.empty()) {
        _failure = "xrdb is not installed (package x11-xserver-utils)";
        return;
    }
    FILE* merge = popen((xrdb + " -merge -nocpp").c_str(), "w");
    if (merge == nullptr) {
        _failure = "cannot start xrdb";
        return;
    }
    std::fputs(resources.c_str(), merge);
    // pclose() waits for xrdb to finish, so the resources are in place when the constructor
    // returns.
    if (pclose(merge) != 0) {
        _failure = "xrdb refused the resources";
        return;
    }
    // Set last, so the destructor removes resources only after a successful merge.
    _xrdb = xrdb;
}

ScopedXResources::~ScopedXResources() {
    if (!_xrdb.empty()) {
        const int status = std::system((_xrdb + " -remove").c_str());
        static_cast<void>(status); // the private server goes at the end anyway
    }
}

TestDisplay::TestDisplay() : _display(XOpenDisplay(nullptr)) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    _has_xtest = _display != nullptr &&
                 XTestQueryExtension(_display, &event_base, &error_base, &major, &minor);
}

TestDisplay::~TestDisplay() {
    if (_display != nullptr) {
        XCloseDisplay(_display);
    }
}

Window TestDisplay::create_host_window(int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // exactly at the origin, whatever manages windows
    attributes.background_pixel = BlackPixel(_display, DefaultScreen(_display));
    const Window window =
        XCreateWindow(_display, DefaultRootWindow(_display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(_display, window);
    sync();
    return window;
}

std::vector<std::uint32_t> TestDisplay::read_pixels(Window window, int width, int height) {
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(_display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // A failed capture gives an empty vector, so callers must check the size before indexing.
    if (image == nullptr) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return pixels;
}

void TestDisplay::move_to(int x, int y) {
    // The last argument is a delay in milliseconds, and CurrentTime is 0: the event is due at
    // once.
    XTestFakeMotionEvent(_display, DefaultScreen(_display), x, y, CurrentTime);
    sync();
}

void TestDisplay::button(unsigned x_button, bool press) {
    XTestFakeButtonEvent(_display, x_button, press ? True : False, CurrentTime);
    sync();
}

void TestDisplay::key(unsigned long keysym, bool press) {
    // A key code names a physical key, without modifiers: "a" and "A" commonly share one, so Shift
    // has to be pressed separately.
    const KeyCode code = XKeysymToKeycode(_display, keysym);
    XTestFakeKeyEvent(_display, code, press ? True : False, CurrentTime);
    sync();
}

void TestDisplay::type_key(unsigned long keysym) {
    key(keysym, true);
    key(keysym, false);
}

void TestDisplay::sync() {
    // False keeps events that have already arrived in the queue instead of discarding them.
    XSync(_display, False);
}

} // namespace test_support
