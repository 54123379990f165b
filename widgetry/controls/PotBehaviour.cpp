/*
 * Turns pointer motion into a target and moves a knob's value over time. Both public start methods
 * go through start, which takes the capture and then the timer; stop gives them back in the
 * opposite order. In position mode drag updates the drag value and the target, and glide_step
 * closes the gap; jog_step integrates a speed instead. Both step methods measure elapsed time from
 * _last_time, which start sets, so a start has to come before the first step.
 */
#include "widgetry/controls/PotBehaviour.h"

#include "sys/Clock.h"
#include "widgetry/controls/ControlInterface.h"
#include "widgetry/messages/ClearTimer.h"
#include "widgetry/messages/SetTimer.h"
#include "widgetry/pointer/CaptureMode.h"
#include "widgetry/pointer/MouseCapture.h"
#include "widgetry/pointer/MouseRelease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace widgetry {

namespace {

// Share of the new motion in the smoothed motion, per message.
constexpr float motion_smoothing = 0.9f;
// Axis switches: towards vertical above 3π/8, towards horizontal below π/8.
constexpr double vertical_direction = 3.0 * std::numbers::pi / 8.0;
// Between the two limits the axis is kept, so a diagonal drag doesn't flicker: equal smoothed
// motion both ways gives π/4 and changes nothing.
constexpr double horizontal_direction = std::numbers::pi / 8.0;
// Horizontal face units (pixels at scale 1) after which the target follows the drag value
// without snapping.
constexpr std::int32_t snap_travel = 16;
constexpr double glide_arrival = 1e-6;
constexpr double tiny = 1e-9;
// A target that jumps to under 1/1.5 of the previous distance speeds the glide up.
constexpr double distance_jump = 1.5;
constexpr double no_distance = 999999.0;
constexpr double jog_gain = 8.0;
constexpr double jog_ramp_divisor = 64.0;
constexpr double jog_stopped = 1e-6;

} // namespace

void PotBehaviour::set_release_offset(Point offset, bool use_it) {
    _release_offset = offset;
    _release_at_offset = use_it;
}

void PotBehaviour::set_custom_range(double low, double high) {
    _custom_range = true;
    _range_low = low;
    _range_high = high;
}

bool PotBehaviour::start_position_mode(bool absolute_reading) {
    _absolute_reading = absolute_reading;
    if (!start(position_mode, absolute_reading ? capture_mode::plain : capture_mode::relative)) {
        return false;
    }
    _axis = 0;
    _drag_value = _target = _owner.get_value();
    _smoothed_vertical = 1.0f;
    _smoothed_horizontal = 0.0f;
    _horizontal_travel = 0;
    return true;
}

bool PotBehaviour::start_jog_mode() {
    return start(jog_mode, capture_mode::plain);
}

bool PotBehaviour::start(std::int32_t mode, std::int32_t capture) {
    // Whatever an earlier start still holds is given back first, before its timer id is
    // overwritten below.
    clear_timer();
    release_capture();
    _immediate = false;
    _mode = mode;
    _first_move = true;
    MouseCapture capture_request(_owner, capture);
    if (_owner.process_message(capture_request) != 0) {
        stop();
        return false;
    }
    _captured = true;
    _last_time = sys::get_time_s();
    std::int32_t id = -1;
    SetTimer timer_request(_owner, tick_period, id);
    if (_owner.process_message(timer_request) != 0) {
        stop();
        return false;
    }
    _timer_id = id;
    return true;
}

void PotBehaviour::clear_timer() {
    if (_timer_id >= 0) {
        ClearTimer request(_timer_id);
        _timer_id = -1;
        _owner.process_message(request);
    }
}

void PotBehaviour::stop() {
    clear_timer();
    release_capture();
    _mode = idle;
    _immediate = false;
}

void PotBehaviour::release_capture() {
    if (!_captured) {
        return;
    }
    // Cleared before the message goes out, so a nested call returns at once; _releasing lets the
    // owner tell this release from a capture lost to others.
    _captured = false;
    _releasing = true;
    if (_release_at_offset) {
        MouseRelease request(_owner, _owner.get_absolute_position() + _release_offset);
        _owner.process_message(request);
    } else {
        MouseRelease request(_owner);
        _owner.process_message(request);
    }
    _releasing = false;
}

bool PotBehaviour::drag(std::int32_t p, std::int32_t q, float horizontal_factor,
                        std::int32_t pixels_per_range) {
    if (_first_move) {
        // The first position becomes the reference, so in absolute reading the first motion counts
        // as zero and the value doesn't jump.
        _reference = {q, p};
        _first_move = false;
    }
    if (p == 0 && q == 0) {
        return false;
    }
    if (_absolute_reading) {
        const Point now{q, p};
        p -= _reference.y;
        q -= _reference.x;
        _reference = now;
    }
    _smoothed_vertical += (static_cast<float>(std::abs(p)) - _smoothed_vertical) * motion_smoothing;
    _smoothed_horizontal +=
        (static_cast<float>(std::abs(q)) - _smoothed_horizontal) * motion_smoothing;
    // Without horizontal motion the direction is taken as π, above both limits, which selects the
    // vertical axis and avoids a division by zero.
    const double direction = std::abs(_smoothed_horizontal) < tiny
                                 ? std::numbers::pi
                                 : std::atan(_smoothed_vertical / _smoothed_horizontal);
    if (_axis == 1 && direction >= vertical_direction) {
        _axis = 0;
        _horizontal_travel = 0;
    } else if (_axis == 0 && direction <= horizontal_direction) {
        _axis = 1;
    }

    double increment = p;
    if (_axis == 1) {
        increment = static_cast<double>(q) * horizontal_factor;
        const bool was_snapping = _horizontal_travel <= snap_travel * _pixel_scale;
        _horizontal_travel += std::abs(q);
        if (was_snapping && _horizontal_travel > snap_travel * _pixel_scale) {
            // Free movement takes over from the snapped place: with drag value 0.48 and target 0.5
            // it goes on from 0.5.
            _drag_value = _target;
        }
    }
    // A knob without a range of pixels cannot be dragged.
    const double step = pixels_per_range != 0 ? increment / pixels_per_range : 0.0;
    // An overshoot past an end lasts only while the motion goes on that way.
    if (_drag_value > 1.0 && step < 0.0) {
        // Turning back restarts from the end itself: 1.3 with a step of −0.01 becomes 0.99, so the
        // overshoot needn't be undone first.
        _drag_value = 1.0 + step;
    } else if (_drag_value < 0.0 && step > 0.0) {
        _drag_value = step;
    } else {
        _drag_value += step;
    }
    _target = _horizontal_travel > snap_travel * _pixel_scale ? _drag_value : snap(_drag_value);
    return true;
}

double PotBehaviour::snap(double candidate) const {
    if (_magnets == nullptr) {
        return candidate;
    }
    candidate = std::clamp(candidate, 0.0, 1.0);
    const bool target_in_range = _target >= 0.0 && _target <= 1.0;
    double choice = target_in_range ? _target : -1.0;
    const double target_distance = target_in_range ? std::abs(candidate - _target) : no_distance;
    double best = no_distance;
    for (const double magnet : *_magnets) {
        const double distance = std::abs(candidate - magnet);
        if (distance < best && 3.0 * distance < target_distance) {
            best = distance;
            choice = magnet;
        }
    }
    return choice;
}

bool PotBehaviour::glide_step(double& value, double t) {
    const double before = value;
    const double d = _target - value;
    const double distance = std::abs(d);
    if (distance <= glide_arrival) {
        value = _target;
    } else {
        double rate = _glide_rate;
        if (distance >= tiny && distance_jump * distance < _last_distance) {
            // A distance that fell from 0.6 to 0.2 triples the rate. Plain gliding at the default
            // rate and timer period leaves about 0.57 of the distance per step, too much to
            // trigger this.
            rate *= _last_distance / distance;
        }
        // One-pole step that depends on the elapsed time, so late ticks catch up: at 3 Hz and 0.03
        // s it covers about 43 % of the distance.
        value += (1.0 - std::exp(-2.0 * std::numbers::pi * rate * (t - _last_time))) * d;
    }
    value = std::clamp(value, 0.0, 1.0);
    _last_distance = distance;
    _last_time = t;
    _changed = value != before;
    return _changed;
}

bool PotBehaviour::jog_step(double& value, double t, double requested) {
    const double before = value;
    const double dt = t - _last_time;
    if (std::abs(_jog_speed) < jog_stopped && std::abs(jog_gain * requested) < tiny) {
        _jog_speed = 0.0;
    }
    if (_immediate) {
        // Below tiny (after release) an immediate jog runs on at its last speed.
        if (std::abs(requested) >= tiny) {
            _jog_speed = requested;
        }
    } else {
        const double divisor = std::abs(requested) < tiny ? 1.0 : jog_ramp_divisor;
        const double old_speed = _jog_speed;
        // The speed follows the request slowly while one is present and 64 times faster after
        // release. In 0.03 s a request of 1 lifts the speed from 0 to 0.00375, while a request of
        // 0 drops it from 1 to 0.76. The clamp below stops a long dt from carrying the speed past
        // the request.
        _jog_speed += (jog_gain * requested - jog_gain * _jog_speed) / divisor * dt;
        _jog_speed =
            std::clamp(_jog_speed, std::min(old_speed, requested), std::max(old_speed, requested));
    }
    value += dt * _jog_speed;
    const double low = _custom_range ? _range_low : 0.0;
    const double high = _custom_range ? _range_high : 1.0;
    if (value < low || value > high) {
        value = std::clamp(value, low, high);
        _jog_speed = 0.0;
    }
    _last_time = t;
    _changed = value != before;
    return _changed;
}

} // namespace widgetry
