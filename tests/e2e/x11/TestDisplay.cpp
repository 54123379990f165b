#include "tests/e2e/x11/TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

constexpr int first_display_number = 70;
constexpr int display_numbers_tried = 40;
constexpr auto xvfb_start_limit = std::chrono::seconds(10);
constexpr auto xvfb_poll = std::chrono::milliseconds(50);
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
    for (int n = first_display_number; n < first_display_number + display_numbers_tried; ++n) {
        // A lock file means another server owns that number.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            continue;
        }
        const std::string name = ":" + std::to_string(n);
        char program[] = "Xvfb";
        char screen_opt[] = "-screen", screen[] = "0", size[] = "1024x768x24";
        char no_tcp[] = "-nolisten", tcp[] = "tcp";
        std::string display_arg = name;
        char* argv[] = {program, display_arg.data(), screen_opt, screen, size, no_tcp, tcp,
                        nullptr};
        if (posix_spawnp(&_xvfb, program, nullptr, nullptr, argv, environ) != 0) {
            _problem = "no $DISPLAY and Xvfb cannot be started";
            _xvfb = -1;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + xvfb_start_limit;
        while (std::chrono::steady_clock::now() < deadline) {
            _display = XOpenDisplay(name.c_str());
            if (_display != nullptr) {
                // Plug-in editors open their own connection to the display the process has.
                setenv("DISPLAY", name.c_str(), 1);
                return true;
            }
            if (waitpid(_xvfb, nullptr, WNOHANG) == _xvfb) {
                break; // this number was taken after all; try the next
            }
            std::this_thread::sleep_for(xvfb_poll);
        }
        kill(_xvfb, SIGTERM);
        waitpid(_xvfb, nullptr, 0);
        _xvfb = -1;
    }
    _problem = "Xvfb did not start on any display number";
    return false;
}

unsigned long TestDisplay::create_parent(int width, int height) {
    Display* display = as_display(_display);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

void TestDisplay::click(unsigned long window, int x, int y) {
    Display* display = as_display(_display);
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(display, left_button, True, CurrentTime);
    XTestFakeButtonEvent(display, left_button, False, CurrentTime);
    XSync(display, False);
}

} // namespace e2e
