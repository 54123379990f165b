#pragma once

// An X display for editor tests: the one $DISPLAY names, or a private Xvfb started for the
// test program when there is none. Gives the host's parent window and clicks into it.

#include <string>
#include <sys/types.h>

namespace e2e {

class TestDisplay {
public:
    // Connects; is_open() is false when neither $DISPLAY nor a new Xvfb answers.
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    bool is_open() const { return _display != nullptr; }
    const std::string& get_problem() const { return _problem; }
    // The Xlib Display*, as hosts pass it in effEditOpen's value.
    void* get_display() const { return _display; }

    // A mapped top-level window of this size: the parent a host gives the editor.
    unsigned long create_parent(int width, int height);
    // Presses and releases the first button at (x, y) of `window`, as a user would.
    void click(unsigned long window, int x, int y);

private:
    bool start_xvfb();

    void* _display = nullptr;
    pid_t _xvfb = -1;
    std::string _problem;
};

} // namespace e2e
