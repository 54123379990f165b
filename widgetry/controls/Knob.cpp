/*
 * Turns pointer input into value changes and draws the knob from its value. A press starts one of
 * two modes of _behaviour: a drag, in which moves steer the value, or a jog, in which they set a
 * speed. Steps of both modes reach the value through apply_step, where a listener can refuse them.
 * Releasing the button does not stop the motion: _released is set, ticks go on until a step
 * changes nothing, and cancel_interaction then brings the knob to rest.
 */
#include "widgetry/controls/Knob.h"

#include "sys/Clock.h"
#include "widgetry/controls/LayerPainter.h"
#include "widgetry/controls/MouseCompatibility.h"
#include "widgetry/messages/Notify.h"
#include "widgetry/messages/Redraw.h"
#include "widgetry/pointer/MouseCaptureLost.h"
#include "widgetry/pointer/MouseClick.h"
#include "widgetry/pointer/MouseMove.h"

#include <cmath>
#include <numbers>

namespace widgetry {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// Horizontal face units (pixels at scale 1) from the press point under which a jog keeps its
// ramp.
constexpr std::int32_t jog_dead_zone = 4;
// Jog speed per squared face unit of distance: value units per second.
constexpr double jog_speed_per_pixel2 = 1.0 / 65536.0;
constexpr float opacity_tolerance = 1e-9f;

// Rounds down for negative numbers too, so -0.25 gives 0.75 and an angle before the strip's start
// wraps round to its end.
double frac(double v) {
    return v - std::floor(v);
}

} // namespace

Knob::Knob() : _frames(1), _behaviour(*this) {}

// The scale is kept at 1 or more because on_mouse_move divides by it.
void Knob::set_pixel_scale(int scale) {
    _pixel_scale = std::max(scale, 1);
    _behaviour.set_pixel_scale(_pixel_scale);
}

// Drops the frames set so far, so set the count first. The strip keeps at least one entry:
// draw_frame divides by the count and press reads the first frame.
void Knob::set_frame_count(int count) {
    _frames.assign(static_cast<std::size_t>(std::max(count, 1)), {});
}

void Knob::set_frame(int index, const Picture& picture) {
    if (index >= 0 && index < static_cast<int>(_frames.size())) {
        _frames[static_cast<std::size_t>(index)].set(picture);
    }
}

// The mask bit, not the picture, decides whether on_redraw paints the layer, so both change
// together here and in clear_layer.
void Knob::set_layer(Picture& slot, const Picture& picture, Layer layer) {
    slot = picture;
    _layer_mask |= layer;
}

void Knob::clear_layer(Picture& slot, Layer layer) {
    slot = Picture();
    _layer_mask &= ~static_cast<std::uint32_t>(layer);
}

void Knob::set_pointer_picture(const Picture& p) {
    set_layer(_pointer, p, pointer_layer);
}
void Knob::clear_pointer_picture() {
    clear_layer(_pointer, pointer_layer);
}
void Knob::set_second_pointer_picture(const Picture& p) {
    set_layer(_second_pointer, p, second_pointer_layer);
}
void Knob::clear_second_pointer_picture() {
    clear_layer(_second_pointer, second_pointer_layer);
}
void Knob::set_drag_picture(const Picture& p) {
    set_layer(_drag, p, drag_layer);
}
void Knob::clear_drag_picture() {
    clear_layer(_drag, drag_layer);
}
void Knob::set_background_picture(const Picture& p) {
    set_layer(_background, p, background_layer);
}
void Knob::clear_background_picture() {
    clear_layer(_background, background_layer);
}
void Knob::set_cover_picture(const Picture& p) {
    set_layer(_cover, p, cover_layer);
}
void Knob::clear_cover_picture() {
    clear_layer(_cover, cover_layer);
}
void Knob::set_focus_picture(const Picture& p) {
    set_layer(_focus_picture, p, focus_layer);
}
void Knob::clear_focus_picture() {
    clear_layer(_focus_picture, focus_layer);
}

void Knob::set_second_pointer_offset(float x, float y) {
    _second_offset_x = x;
    _second_offset_y = y;
}

void Knob::set_magnets(const std::vector<double>* magnets) {
    _behaviour.set_magnets(magnets);
}
void Knob::clear_magnets() {
    _behaviour.set_magnets(nullptr);
}
void Knob::set_glide_rate(double rate_hz) {
    _behaviour.set_glide_rate(rate_hz);
}

void Knob::set_opacity(float opacity) {
    // The tolerance is relative to the new opacity. The strict comparison also makes setting 0
    // over 0 a no-op, and NaN, which compares false, is ignored.
    if (std::abs(opacity - _opacity) > std::abs(opacity) * opacity_tolerance) {
        _opacity = opacity;
        invalidate();
    }
}

// With the default offset 0.625 and scale -0.75, value 0 lies at 0.625 turns (lower left), 0.5 at
// 0.25 turns (top) and 1 at -0.125 turns (lower right).
double Knob::get_angle() const {
    return two_pi * (_value * _angle_scale + _angle_offset);
}

bool Knob::shows_drag_picture() const {
    return has_layer(drag_layer) && _behaviour.get_mode() == PotBehaviour::position_mode &&
           !_released;
}

void Knob::cancel_interaction() {
    // Asked before the stop, because stopping and clearing _released change the answer, and a
    // picture that was showing has to be painted away.
    const bool drag_shown = shows_drag_picture();
    _behaviour.stop();
    _released = false;
    if (drag_shown) {
        invalidate();
    }
}

void Knob::set_focus(bool) {
    request_redraw();
}

void Knob::show_highlight(int slot, bool on) {
    ControlInterface::show_highlight(slot, on);
    request_redraw();
}

void Knob::draw_frame(const LayerPainter& painter, double angle) const {
    const auto count = static_cast<double>(_frames.size());
    // The half frame centres each frame on its angle. With 4 frames, phase 0 and span 1, an angle
    // of 0.3 turns gives (0.125 + 0.3) × 4 = 1.7, which is frame 1, centred on 0.25 turns.
    const double f = frac(0.5 / count + (angle / two_pi - _frame_phase) / _frame_span) * count;
    // A span of 0 ends here; converting NaN to an index would be undefined.
    if (!std::isfinite(f)) {
        return;
    }
    // For a tiny negative number frac can round to exactly 1, which makes f equal to count; the
    // clamp keeps the index on the last frame.
    const double i = std::clamp(std::floor(f), 0.0, count - 1.0);
    const PictureSlot& frame = _frames[static_cast<std::size_t>(i)];
    if (!frame.present) {
        return;
    }
    if (_rotate_frames) {
        // Turns the frame by what its centre lacks: for f = 1.7 that is 0.2 of a frame, or 0.05
        // turns with 4 frames over one turn.
        const double turn = two_pi * (f - i - 0.5) * _frame_span / count;
        painter.rotated(frame.picture, 0.0f, 0.0f, static_cast<float>(turn));
    } else {
        painter.at_anchor(frame.picture);
    }
}

int Knob::on_redraw(Redraw& message) {
    const LayerPainter painter(message, _absolute_position, _opacity);
    const double angle = get_angle();
    const auto x = static_cast<float>(_radius * std::cos(angle));
    // Window y grows downwards, hence the minus: at a quarter turn the pointer lies above the
    // anchor.
    const auto y = static_cast<float>(-_radius * std::sin(angle));
    const float turn = _rotate_pointers ? static_cast<float>(angle) : 0.0f;

    if (has_layer(background_layer)) {
        painter.at_anchor(_background);
    }
    draw_frame(painter, angle);
    // The paint order is the stacking order: the second pointer lies under the pointer, and the
    // cover lies over both.
    if (has_layer(second_pointer_layer)) {
        painter.rotated(_second_pointer, x + _second_offset_x, y + _second_offset_y, turn);
    }
    if (has_layer(pointer_layer)) {
        painter.rotated(_pointer, x, y, turn);
    }
    if (has_layer(cover_layer)) {
        painter.at_anchor(_cover);
    }
    for (int slot = 0; slot < nbr_highlights; ++slot) {
        if (is_highlight_shown(slot) && has_highlight(slot)) {
            painter.at_anchor(get_highlight(slot));
        }
    }
    if (_focused && has_layer(focus_layer)) {
        painter.at_anchor(_focus_picture);
    }
    if (shows_drag_picture()) {
        painter.at_anchor(_drag);
    }
    draw_extra_picture(painter);
    return 0;
}

void Knob::press(Point position) {
    cancel_interaction();
    const Rect& box = _frames.front().present ? _frames.front().picture.get_box() : _box;
    // 64-bit, so that the products in the corner tests below do not overflow.
    const std::int64_t x = std::int64_t{position.x} - _absolute_position.x - box.x0;
    const std::int64_t y = std::int64_t{position.y} - _absolute_position.y - box.y0;
    const std::int64_t w = box.get_width();
    const std::int64_t h = box.get_height();
    // Only the sign of the angle scale matters: with a negative scale the left corner runs the
    // value down, with a positive one up. With scale 0 there is no direction, so every press is a
    // drag.
    const int s = _angle_scale > 0.0f ? 1 : (_angle_scale < 0.0f ? -1 : 0);
    // The same as y/h > x/w + 2/3: in a 100 by 100 box the triangle has its corners at (0, 67),
    // (0, 100) and (33, 100). The next line mirrors it to the right.
    const bool bottom_left = 3 * y * w > (3 * x + 2 * w) * h;
    const bool bottom_right = !bottom_left && 3 * y * w > (5 * w - 3 * x) * h;
    if (s != 0 && (bottom_left || bottom_right)) {
        _requested_jog_speed = static_cast<float>((bottom_left ? s : -s) * _jog_factor);
        _press_point = position;
        _behaviour.start_jog_mode();
    } else {
        _behaviour.start_position_mode(MouseCompatibility::get() == MouseCompatibility::absolute);
    }
}

void Knob::finish_press() {
    end_gesture(gesture_flag::user);
    const std::int32_t mode = _behaviour.get_mode();
    _behaviour.release_capture();
    // The behaviour is not stopped here, so that ticks can finish the glide; the flag hides the
    // drag picture and makes on_mouse_move ignore the pointer.
    _released = true;
    if (mode == PotBehaviour::position_mode) {
        invalidate();
    }
}

int Knob::on_mouse_click(MouseClick& message) {
    _pressed = message.buttons != 0;
    if (!_pressed) {
        finish_press();
        return 1;
    }
    if (message.double_click != 0) {
        // A glide left from the first click would pull the value away from the default.
        cancel_interaction();
        reset_to_default(gesture_flag::reset);
        return 1;
    }
    // A second press during a held one is refused, but a knob still gliding after its release can
    // be caught again; press then cancels the glide.
    if ((_behaviour.get_mode() != PotBehaviour::idle && !_released) || !_focusable) {
        return 0;
    }
    press(message.position);
    return 1;
}

int Knob::on_mouse_capture_lost(MouseCaptureLost&) {
    // A loss that comes from the knob letting go itself is only passed on to the behaviour; it
    // does not end a gesture.
    if (_behaviour.is_releasing()) {
        _behaviour.lose_capture();
        return 0;
    }
    // Taken away while the button is held: the up click will not come here, so the gesture
    // ends now instead of being renewed on every tick.
    const bool held = _pressed && !_released && _behaviour.get_mode() != PotBehaviour::idle;
    _behaviour.lose_capture();
    if (held) {
        _pressed = false;
        finish_press();
    }
    return 0;
}

void Knob::apply_step(double value, std::int32_t flag) {
    if (!set_value(value, flag)) {
        cancel_interaction();
    }
}

int Knob::on_mouse_move(MouseMove& message) {
    if (_released) {
        return 0;
    }
    switch (_behaviour.get_mode()) {
    case PotBehaviour::position_mode: {
        // y is negated so that moving up counts as positive.
        if (_behaviour.drag(-message.position.y, message.position.x, _horizontal_factor,
                            _pixels_per_range)) {
            // The step works on a copy, so _value changes only if set_value accepts it. Stepping
            // here as well lets the value follow without waiting for the next tick.
            double v = _value;
            if (_behaviour.glide_step(v, sys::get_time_s())) {
                apply_step(v, gesture_flag::user);
            }
        }
        return 1;
    }
    case PotBehaviour::jog_mode: {
        const std::int32_t d = message.position.x - _press_point.x;
        if (std::abs(d) > jog_dead_zone * _pixel_scale) {
            // The distance in face units, so that a face at twice the size jogs alike.
            const double units = static_cast<double>(d) / _pixel_scale;
            // The absolute value keeps the sign of the square. With jog factor 1, 256 units to the
            // right give 1 per second and 128 to the left give -0.25, whichever corner was
            // pressed.
            _requested_jog_speed = static_cast<float>(std::abs(units) * double{_jog_factor} *
                                                      units * jog_speed_per_pixel2);
            _behaviour.set_immediate(true);
        }
        return 1;
    }
    default:
        return 0;
    }
}

int Knob::on_notify(Notify& message) {
    if (message.timer_id != _behaviour.get_timer_id()) {
        return 0;
    }
    if (_pressed) {
        begin_gesture(gesture_flag::user);
    }
    const std::int32_t mode = _behaviour.get_mode();
    double v = _value;
    bool changed = false;
    if (mode == PotBehaviour::position_mode) {
        changed = _behaviour.glide_step(v, message.time);
    } else if (mode == PotBehaviour::jog_mode) {
        // After the release a speed of 0 is requested, and the jog ends once its steps stop
        // changing the value.
        changed = _behaviour.jog_step(v, message.time, _released ? 0.0 : _requested_jog_speed);
    }
    if (changed) {
        const bool user = _pressed || (_behaviour.is_immediate() && mode == PotBehaviour::jog_mode);
        // Checked after the step: motion left over from a released drag carries the glide flag,
        // while a jog in immediate mode still counts as the user's.
        apply_step(v, user ? gesture_flag::user : gesture_flag::glide);
    } else if (_released) {
        // While the button is held, a step without change does not end the interaction, since the
        // next move may bring a new target.
        cancel_interaction();
    }
    return 0;
}

} // namespace widgetry
