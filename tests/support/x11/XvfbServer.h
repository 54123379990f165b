#pragma once

// A private X server for the gui tests: XvfbEnvironment starts Xvfb on a free display number
// (Xvfb picks it and tells it through -displayfd), points DISPLAY at it for the whole test
// program and stops it at the end. Without an Xvfb to start, every test that asks
// x_server_available() skips with the reason (fails, when CI=true). A private server keeps the
// tests' faked pointer away from a developer's desktop.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

// True when the private server runs; else reason says why not.
bool x_server_available(std::string& reason);

// True when CI=true is in the environment: a test that cannot have its X server then fails
// instead of skipping, so that a CI run never passes without its gui tests.
bool is_ci_run();

#define FELINADE_REQUIRE_X_SERVER()                                                                \
    do {                                                                                           \
        std::string reason_;                                                                       \
        if (!test_support::x_server_available(reason_)) {                                          \
            if (test_support::is_ci_run()) {                                                       \
                FAIL() << reason_ << " (CI=true: the gui tests must run)";                         \
            }                                                                                      \
            GTEST_SKIP() << reason_;                                                               \
        }                                                                                          \
    } while (false)

// A window as the pointer argument that editor interfaces take: the X11 id in its bits,
// never dereferenced.
inline void* window_as_pointer(Window window) {
    return reinterpret_cast<void*>(window); // NOLINT(performance-no-int-to-ptr)
}

// The pixel at (x, y) of what TestDisplay::read_pixels answered for a window that wide.
inline std::uint32_t pixel_at(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
}

// Merges resources ("Xft.dpi: 192\n") into the private server's resource database with xrdb,
// as a desktop's settings do, and removes the database again at the end. Connections opened
// from then on see them.
class ScopedXResources {
public:
    explicit ScopedXResources(const std::string& resources);
    ~ScopedXResources();
    ScopedXResources(const ScopedXResources&) = delete;
    ScopedXResources& operator=(const ScopedXResources&) = delete;

    // Empty when merged; else why not.
    const std::string& get_failure() const { return _failure; }

private:
    std::string _xrdb;
    std::string _failure;
};

// NAME is the name of the variable the macro declares: it cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define FELINADE_MERGE_X_RESOURCES(name, text)                                                     \
    test_support::ScopedXResources name(text);                                                     \
    if (!name.get_failure().empty()) {                                                             \
        GTEST_SKIP() << name.get_failure();                                                        \
    }
// NOLINTEND(bugprone-macro-parentheses)

// The test's own connection, as a host has its own: it owns top-level windows, fakes input
// with XTEST and reads pixels back.
class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    Display* get() const { return _display; }
    bool has_xtest() const { return _has_xtest; }

    // A mapped top-level window of that size at (0, 0), the stand-in for a host's window.
    Window create_host_window(int width, int height);
    // The window's pixels as 0x00RRGGBB, row-major (children included).
    std::vector<std::uint32_t> read_pixels(Window window, int width, int height);

    // Faked input; positions are screen coordinates (the host window sits at the origin).
    void move_to(int x, int y);
    void button(unsigned x_button, bool press);
    void key(unsigned long keysym, bool press);
    void type_key(unsigned long keysym);
    // Waits until the server has handled every request of this connection.
    void sync();

private:
    Display* _display = nullptr;
    bool _has_xtest = false;
};

} // namespace test_support
