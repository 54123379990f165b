#pragma once

#include "widgetry/tree/Point.h"

#include <cstdint>
#include <vector>

namespace widgetry {

class ControlInterface;

// The drag, jog and glide logic of one knob: it holds the pointer capture and the 30 ms timer
// through the owner's process_message, follows the pointer to a target and moves the value
// towards it. Times are toolkit seconds. Editor thread; never allocates.
class PotBehaviour {
public:
    static constexpr std::int32_t idle = 0;
    static constexpr std::int32_t position_mode = 1;
    static constexpr std::int32_t jog_mode = 2;
    // Period of the knob's timer, seconds.
    static constexpr float tick_period = 0.03f;

    explicit PotBehaviour(ControlInterface& owner) : _owner(owner) {}
    PotBehaviour(const PotBehaviour&) = delete;
    PotBehaviour& operator=(const PotBehaviour&) = delete;

    // Start a drag: position mode captures the pointer relatively (relative reading) or plainly
    // (absolute reading); jog mode captures it plainly. Both start the timer. false, with
    // nothing held, when the capture or the timer is refused.
    bool start_position_mode(bool absolute_reading);
    bool start_jog_mode();
    // Clears the timer, releases the capture; idle, not immediate.
    void stop();
    // Sends MouseRelease when the capture is held (without a position, so the window puts the
    // pointer back; at the owner + release offset when release-at-offset is set).
    void release_capture();
    // The window took the capture away.
    void lose_capture() { _captured = false; }
    // True while this behaviour's own MouseRelease is being handled.
    bool is_releasing() const { return _releasing; }

    // Position mode: follows one pointer motion (p = -y, q = x of the message) and updates the
    // drag value and the target; false when the motion was nil (nothing more to do).
    bool drag(std::int32_t p, std::int32_t q, float horizontal_factor,
              std::int32_t pixels_per_range);
    // One glide step of value towards the target at time t; true when value changed.
    bool glide_step(double& value, double t);
    // One jog step of value at time t with the requested speed (units per second; 0 once
    // released); true when value changed.
    bool jog_step(double& value, double t, double requested);

    std::int32_t get_mode() const { return _mode; }
    std::int32_t get_timer_id() const { return _timer_id; }
    bool is_captured() const { return _captured; }
    bool is_immediate() const { return _immediate; }
    void set_immediate(bool immediate) { _immediate = immediate; }
    double get_target() const { return _target; }
    double get_drag_value() const { return _drag_value; }
    double get_jog_speed() const { return _jog_speed; }
    std::int32_t get_axis() const { return _axis; }

    void set_glide_rate(double rate_hz) { _glide_rate = rate_hz; }
    // magnets is not owned; null removes them.
    void set_magnets(const std::vector<double>* magnets) { _magnets = magnets; }
    void set_release_offset(Point offset, bool use_it);
    // Pixels per face unit: the horizontal travel after which a drag stops snapping is
    // counted in units (see Knob::set_pixel_scale).
    void set_pixel_scale(int scale) { _pixel_scale = scale; }
    // Bounds of jog mode (default 0…1).
    void set_custom_range(double low, double high);
    void clear_custom_range() { _custom_range = false; }

private:
    bool start(std::int32_t mode, std::int32_t capture_mode);
    void clear_timer();
    double snap(double candidate) const;

    double _last_distance = 0.0;
    double _drag_value = 0.0;
    double _target = 0.0;
    double _glide_rate = 3.0;
    std::int32_t _axis = 0;
    float _smoothed_vertical = 0.0f;
    float _smoothed_horizontal = 0.0f;
    std::int32_t _horizontal_travel = 0;
    bool _first_move = false;
    Point _reference;
    double _jog_speed = 0.0;
    bool _immediate = false;
    double _last_time = 0.0;
    const std::vector<double>* _magnets = nullptr;
    ControlInterface& _owner;
    Point _release_offset;
    bool _release_at_offset = false;
    std::int32_t _timer_id = -1;
    std::int32_t _mode = idle;
    bool _captured = false;
    bool _changed = false;
    bool _custom_range = false;
    double _range_low = 0.0;
    double _range_high = 1.0;
    bool _absolute_reading = false;
    std::int32_t _pixel_scale = 1;
    bool _releasing = false;
};

} // namespace widgetry
