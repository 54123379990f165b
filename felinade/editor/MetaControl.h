#pragma once

#include <atomic>
#include <cstdint>

namespace plugkit {
class NormalizedParamInterface;
}

namespace widgetry {
class ControlInterface;
}

namespace felinade {

class ListenerBase;

// The binding of one parameter index to one control and its listener: changes made elsewhere
// (host automation, MIDI, programs) reach the control through it. Neither is owned.
//
// Changes from a thread other than the editor's are posted instead of applied: post_change
// stores the value and the priority together in one atomic word (the last post wins) and
// never blocks; the editor's thread takes the word with apply_posted_change and only then
// touches the control. The control, its listener list and the window are thus only ever used
// on the editor's thread.
class MetaControl {
public:
    MetaControl() = default;
    MetaControl(const MetaControl&) = delete;
    MetaControl& operator=(const MetaControl&) = delete;

    // Stores both and installs listener on control unless it is already its listener.
    // Editor thread, outside the control's own calls.
    void bind(widgetry::ControlInterface* control, ListenerBase* listener);
    widgetry::ControlInterface* get_control() const { return _control; }
    ListenerBase* get_listener() const { return _listener; }
    // The listener's parameter, or null.
    plugkit::NormalizedParamInterface* use_param() const;

    // Editor thread: the control shows value, offered with priority (its listener may refuse).
    void param_changed(double value, std::int32_t priority);
    // Editor thread: the control shows the parameter's normalized value (flag 1).
    void refresh();

    // Any thread; never blocks, never allocates.
    void post_change(float value, std::int32_t priority);
    // Editor thread: applies the last posted change, if any; true when there was one.
    bool apply_posted_change();
    // Editor thread: forgets a posted change (a newer value is being shown).
    void drop_posted_change();

private:
    static std::uint64_t pack(float value, std::int32_t priority);

    // Float bits in the low half, the priority in the high half; none_posted when empty.
    static constexpr std::uint64_t none_posted = ~std::uint64_t{0};

    widgetry::ControlInterface* _control = nullptr;
    ListenerBase* _listener = nullptr;
    std::atomic<std::uint64_t> _posted{none_posted};
};

} // namespace felinade
