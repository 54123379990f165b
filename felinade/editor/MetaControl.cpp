/*
 * Carries parameter changes to a control, either directly on the editor's thread or through a
 * one-word mailbox that another thread fills. A post packs value and priority into 64 bits; the
 * editor's thread later swaps that word for the empty mark and forwards the pair through
 * param_changed. Because both halves travel in one word, a value is never paired with the priority
 * of a different post.
 */
#include "felinade/editor/MetaControl.h"

#include "felinade/editor/ListenerBase.h"
#include "widgetry/controls/ControlInterface.h"

#include <bit>

namespace felinade {

static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "posting a change must never block the audio thread");

void MetaControl::bind(widgetry::ControlInterface* control, ListenerBase* listener) {
    _control = control;
    _listener = listener;
    if (control != nullptr && control->get_listener() != listener) {
        control->set_listener(listener);
    }
}

plugkit::NormalizedParamInterface* MetaControl::use_param() const {
    return _listener != nullptr ? _listener->use_param() : nullptr;
}

void MetaControl::param_changed(double value, std::int32_t priority) {
    if (_control != nullptr) {
        _control->set_value_external(value, priority);
    }
}

void MetaControl::refresh() {
    if (_listener != nullptr) {
        _listener->refresh_from_param();
    }
}

std::uint64_t MetaControl::pack(float value, std::int32_t priority) {
    // For example, 1.0f with priority 200 packs to 0x000000C83F800000.
    const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(priority));
    return (high << 32U) | std::bit_cast<std::uint32_t>(value);
}

void MetaControl::post_change(float value, std::int32_t priority) {
    const std::uint64_t word = pack(value, priority);
    // The one word that equals the empty mark would be lost; no sanitized value is NaN.
    if (word != none_posted) {
        _posted.store(word, std::memory_order_release);
    }
}

bool MetaControl::apply_posted_change() {
    // Taking and emptying are one atomic step, so a post that lands just afterwards stays for the
    // next call instead of being erased.
    const std::uint64_t word = _posted.exchange(none_posted, std::memory_order_acquire);
    if (word == none_posted) {
        return false;
    }
    constexpr std::uint64_t low_mask = 0xFFFFFFFFU;
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(word & low_mask));
    const auto priority = static_cast<std::int32_t>(static_cast<std::uint32_t>(word >> 32U));
    param_changed(value, priority);
    return true;
}

void MetaControl::drop_posted_change() {
    _posted.store(none_posted, std::memory_order_relaxed);
}

} // namespace felinade
