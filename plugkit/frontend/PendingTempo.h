#pragma once

#include <atomic>

namespace plugkit {

// The host tempo on its way from the audio thread to the editor on the user-interface thread:
// set stores the tempo, then raises the update flag (release); take_update clears the flag
// (acquire) before take_tempo reads the tempo, so the last tempo before a take wins. Never
// allocates or locks.
class PendingTempo {
public:
    // Audio thread: beats per minute.
    void set(double tempo) {
        _tempo.store(tempo, std::memory_order_relaxed);
        _update.store(true, std::memory_order_release);
    }
    // User-interface thread: whether a tempo was set since the last take (and no longer).
    bool take_update() { return _update.exchange(false, std::memory_order_acquire); }
    // User-interface thread: the tempo waiting, 0.0 for none (and none from now on).
    double take_tempo() { return _tempo.exchange(0.0, std::memory_order_relaxed); }
    // Both: the tempo set since the last take, when it is above 0.
    bool take(double& tempo) {
        if (!take_update()) {
            return false;
        }
        tempo = take_tempo();
        return tempo > 0.0;
    }

private:
    std::atomic<double> _tempo{0.0};
    std::atomic<bool> _update{false};
};

} // namespace plugkit
