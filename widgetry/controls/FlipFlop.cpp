/*
 * Flips the value on a press and draws the state picture that belongs to it. on_mouse_click asks
 * for the opposite end through set_value; when that is accepted, it either jumps or calls
 * start_animation, whose timer ticks reach on_notify and move _display_position. _timer_id links
 * these steps: while it is not negative an animation runs and state_to_draw follows the moving
 * position, otherwise it follows the rounded value.
 */
#include "widgetry/controls/FlipFlop.h"

#include "sys/Clock.h"
#include "widgetry/controls/LayerPainter.h"
#include "widgetry/messages/ClearTimer.h"
#include "widgetry/messages/Notify.h"
#include "widgetry/messages/Redraw.h"
#include "widgetry/messages/SetTimer.h"
#include "widgetry/pointer/MouseClick.h"

#include <algorithm>
#include <cmath>

namespace widgetry {

namespace {

constexpr float tick_period = 0.03f;
constexpr double tiny = 1e-9;

} // namespace

FlipFlop::FlipFlop() : _states(2) {}

// At least one state must remain, because state_to_draw subtracts 1 from the unsigned size and 0
// would wrap. Pictures set earlier are dropped, so set the count first.
void FlipFlop::set_state_count(int count) {
    _states.assign(static_cast<std::size_t>(std::max(count, 1)), {});
}

void FlipFlop::set_state_picture(int index, const Picture& picture) {
    if (index >= 0 && index < static_cast<int>(_states.size())) {
        _states[static_cast<std::size_t>(index)].set(picture);
    }
}

void FlipFlop::set_background_picture(const Picture& picture) {
    _background = picture;
    _layer_mask |= background_layer;
}

void FlipFlop::set_overlay_picture(const Picture& picture, float opacity_factor) {
    _overlay = picture;
    _overlay_factor = opacity_factor;
    _layer_mask |= overlay_layer;
}

void FlipFlop::set_focus_picture(const Picture& picture) {
    _focus_picture = picture;
    _layer_mask |= focus_layer;
}

// The id is copied into the request before it is reset. From then on state_to_draw uses the value
// again.
void FlipFlop::cancel_interaction() {
    if (_timer_id >= 0) {
        ClearTimer request(_timer_id);
        _timer_id = -1;
        process_message(request);
    }
}

void FlipFlop::set_focus(bool) {
    request_redraw();
}

void FlipFlop::show_highlight(int slot, bool on) {
    ControlInterface::show_highlight(slot, on);
    request_redraw();
}

// _timer_id is set only when the request is answered with 0. After a refusal it stays negative, so
// the new state shows at once, without a transition.
void FlipFlop::start_animation() {
    std::int32_t id = -1;
    SetTimer request(*this, tick_period, id);
    if (process_message(request) == 0) {
        _timer_id = id;
        _start_time = sys::get_time_s();
    }
}

int FlipFlop::on_mouse_click(MouseClick& message) {
    if (message.buttons == 0 || !_focusable) {
        return 0;
    }
    // A running animation must end first: start_animation overwrites _timer_id, and the old timer
    // could then no longer be cleared.
    cancel_interaction();
    // Rounds to the nearer end, so 0.7 gives r = 1 and the press asks for 0.
    const double r = std::floor(_value + 0.5);
    _display_position = _value;
    // A vetoed flip changes nothing, so there is nothing to animate.
    if (set_value(1.0 - r, gesture_flag::user)) {
        if (std::abs(_transition_time) < tiny) {
            _display_position = 1.0 - r;
            // set_value repaints only with redraw-on-change, so the jump asks for its own repaint.
            request_redraw();
        } else {
            start_animation();
        }
    }
    return 1;
}

int FlipFlop::on_notify(Notify& message) {
    if (message.timer_id != _timer_id) {
        return 0;
    }
    const double elapsed = message.time - _start_time;
    if (elapsed >= _transition_time) {
        _display_position = std::clamp(_value, 0.0, 1.0);
        cancel_interaction();
    } else {
        const double u = elapsed / _transition_time;
        // The position runs towards the value's end: with a transition of 0.3 s, 0.09 s after the
        // start u is 0.3, which gives 0.3 on the way to 1 and 0.7 on the way to 0.
        _display_position = _value >= 0.5 ? u : 1.0 - u;
    }
    request_redraw();
    return 0;
}

// With two states a position of 0.3 gives state 0 and 0.5 gives state 1, as lround rounds halves
// away from zero. A value outside 0…1 can give an index outside the list, which on_redraw checks
// for.
int FlipFlop::state_to_draw() const {
    const double p = _timer_id >= 0 ? _display_position : std::floor(_value + 0.5);
    return static_cast<int>(std::lround(static_cast<double>(_states.size() - 1) * p));
}

int FlipFlop::on_redraw(Redraw& message) {
    if (_follow_outside_changes) {
        if (_timer_id < 0 && _transition_time >= tiny &&
            std::abs(_value - double{_last_drawn_value}) >= tiny) {
            start_animation();
        }
        _last_drawn_value = static_cast<float>(_value);
    }
    const LayerPainter painter(message, _absolute_position, _opacity);
    if ((_layer_mask & background_layer) != 0) {
        painter.at_anchor(_background);
    }
    const int state = state_to_draw();
    if (state >= 0 && state < static_cast<int>(_states.size()) &&
        _states[static_cast<std::size_t>(state)].present) {
        painter.at_anchor(_states[static_cast<std::size_t>(state)].picture);
    }
    if ((_layer_mask & overlay_layer) != 0) {
        painter.at_anchor(_overlay, _opacity * _overlay_factor);
    }
    for (int slot = 0; slot < nbr_highlights; ++slot) {
        if (is_highlight_shown(slot) && has_highlight(slot)) {
            painter.at_anchor(get_highlight(slot));
        }
    }
    if (_focused && (_layer_mask & focus_layer) != 0) {
        painter.at_anchor(_focus_picture);
    }
    draw_extra_picture(painter);
    return 0;
}

} // namespace widgetry
