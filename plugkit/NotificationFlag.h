#pragma once

#include "plugkit/NotifiedInterface.h"

#include <atomic>

namespace plugkit {

// A raised/lowered flag that hands a parameter change over to the audio thread.
//
// The thread that changes a parameter stores the value fields first and raises the flag last;
// the audio thread tests and clears the flag and only then reads the values. Raising is a
// release store and testing is an acquire load, so every value stored before the raise is
// visible to the reader that sees the flag up. Lock-free, never allocates.
class NotificationFlag : public NotifiedInterface {
public:
    explicit NotificationFlag(bool raised = false) : _raised(raised) {}

    // Raises the flag, then calls the set hook.
    void notify(NotifierInterface& notifier) override;

    // Lowers the flag, then calls the clear hook.
    void clear();

    bool is_raised() const { return _raised.load(std::memory_order_acquire); }

    // Lowers the flag and answers whether it was raised: the audio thread's test-and-clear.
    bool test_and_clear();

protected:
    virtual void do_clear_hook() {}
    virtual void do_set_hook() {}

private:
    std::atomic<bool> _raised;
};

} // namespace plugkit
