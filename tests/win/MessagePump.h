#pragma once

// The host's message loop for the Windows editor tests: runs this thread's messages for a
// while, as a host's user-interface thread does.

#include <chrono>

#include <windows.h>

namespace e2e {

inline void pump_messages(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(1);
    }
}

} // namespace e2e
