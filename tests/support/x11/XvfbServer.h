#pragma once

// A private X server for the gui tests: XvfbEnvironment starts Xvfb on a free display number
// (Xvfb picks it and tells it through -displayfd), points DISPLAY at it for the whole test
// program and stops it at the end. Without an Xvfb to start, every test that asks
// x_server_available() skips with the reason. A private server keeps the tests' faked pointer
// away from a developer's desktop.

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

#define FELINADE_REQUIRE_X_SERVER()                                                                \
    do {                                                                                           \
        std::string reason_;                                                                       \
        if (!test_support::x_server_available(reason_)) {                                          \
            GTEST_SKIP() << reason_;                                                               \
        }                                                                                          \
    } while (false)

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

#define FELINADE_MERGE_X_RESOURCES(name, text)                                                     \
    test_support::ScopedXResources name(text);                                                     \
    if (!name.get_failure().empty()) {                                                             \
        GTEST_SKIP() << name.get_failure();                                                        \
    }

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
