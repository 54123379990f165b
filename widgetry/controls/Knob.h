#pragma once

#include "widgetry/controls/HighlightMixin.h"
#include "widgetry/controls/PictureSlot.h"
#include "widgetry/controls/PotBehaviour.h"
#include "widgetry/controls/PotInterface.h"

#include <cstdint>
#include <vector>

namespace widgetry {

// A rotary knob. Pictures are drawn about the anchor, the pointer layers turned with the value
// when rotate-pointers is on: angle (radians) = 2π × (value × angle scale + angle offset); at
// angle 0 the pointer points to 3 o'clock, a growing angle turns counter-clockwise.
//
// Pointer: a press starts a vertical drag (pixels-per-range pixels for the whole range, with a
// horizontal axis at horizontal factor) or, in the two bottom corner triangles of the box, a
// jog that runs the value down (left) or up (right) while held. The value follows the target
// with a 3 Hz glide, also after release (flag 50). A double-click resets to the default (flag
// 1). Changes from the gesture carry flag 200. Editor thread; drawing never allocates.
class Knob : public PotInterface, public HighlightMixin {
public:
    Knob();

    // The film strip: count frames (at least 1), all empty.
    void set_frame_count(int count);
    void set_frame(int index, const Picture& picture);
    // Turns of the strip's first frame and turns covered by the strip.
    void set_frame_phase(float turns) { _frame_phase = turns; }
    void set_frame_span(float turns) { _frame_span = turns; }
    void set_rotate_frames(bool rotate) { _rotate_frames = rotate; }

    void set_pointer_picture(const Picture& picture);
    void clear_pointer_picture();
    void set_second_pointer_picture(const Picture& picture);
    void clear_second_pointer_picture();
    void set_second_pointer_offset(float x, float y);
    // Shown while the value is dragged.
    void set_drag_picture(const Picture& picture);
    void clear_drag_picture();

    void set_background_picture(const Picture& picture) override;
    void clear_background_picture() override;
    void set_cover_picture(const Picture& picture) override;
    void clear_cover_picture() override;
    void set_focus_picture(const Picture& picture) override;
    void clear_focus_picture() override;
    void set_magnets(const std::vector<double>* magnets) override;
    void clear_magnets() override;
    void set_glide_rate(double rate_hz) override;
    void set_opacity(float opacity) override;

    void set_pixels_per_range(std::int32_t pixels) { _pixels_per_range = pixels; }
    // Pixels per face unit (1, or 2 on a face drawn at twice the size): the pointer distances
    // that are no range of value (the jog's dead zone and its speed per distance, the
    // horizontal travel after which a drag stops snapping) count units of that many pixels.
    // The pixels per range are set apart.
    void set_pixel_scale(int scale);
    int get_pixel_scale() const { return _pixel_scale; }
    void set_horizontal_factor(float factor) { _horizontal_factor = factor; }
    // Turns at value 0, and turns per unit of value (negative: clockwise).
    void set_angle_offset(float turns) { _angle_offset = turns; }
    void set_angle_scale(float turns) { _angle_scale = turns; }
    // Pixels from the anchor to the pointer pictures.
    void set_radius(float pixels) { _radius = pixels; }
    void set_jog_factor(float factor) { _jog_factor = factor; }
    void set_rotate_pointers(bool rotate) { _rotate_pointers = rotate; }

    // The angle of the current value, radians.
    double get_angle() const;
    const PotBehaviour& get_behaviour() const { return _behaviour; }
    PotBehaviour& use_behaviour() { return _behaviour; }
    bool is_pressed() const { return _pressed; }
    bool is_released() const { return _released; }

    void cancel_interaction() override;
    void set_focus(bool focus) override;
    void show_highlight(int slot, bool on) override;

protected:
    int on_redraw(Redraw& message) override;
    int on_mouse_capture_lost(MouseCaptureLost& message) override;
    int on_mouse_move(MouseMove& message) override;
    int on_mouse_click(MouseClick& message) override;
    int on_notify(Notify& message) override;

private:
    enum Layer : std::uint32_t {
        pointer_layer = 1,
        background_layer = 2,
        focus_layer = 4,
        drag_layer = 8,
        second_pointer_layer = 16,
        cover_layer = 32,
    };

    void set_layer(Picture& slot, const Picture& picture, Layer layer);
    void clear_layer(Picture& slot, Layer layer);
    bool has_layer(Layer layer) const { return (_layer_mask & layer) != 0; }
    bool shows_drag_picture() const;
    void draw_frame(const LayerPainter& painter, double angle) const;
    void press(Point position);
    // The button went up (or the capture was taken away while it was held).
    void finish_press();
    // The value moved by a gesture step; a refusal ends the interaction.
    void apply_step(double value, std::int32_t flag);

    Picture _background;
    Picture _pointer;
    Picture _second_pointer;
    Picture _cover;
    Picture _focus_picture;
    Picture _drag;
    std::vector<PictureSlot> _frames;
    float _frame_phase = 0.0f;
    float _frame_span = 1.0f;
    float _horizontal_factor = 0.0f;
    float _angle_offset = 0.625f;
    float _angle_scale = -0.75f;
    float _radius = 0.0f;
    float _jog_factor = 1.0f;
    float _second_offset_x = 0.0f;
    float _second_offset_y = 0.0f;
    std::int32_t _pixels_per_range = 200;
    int _pixel_scale = 1;
    bool _rotate_pointers = false;
    bool _rotate_frames = false;
    float _opacity = 1.0f;
    PotBehaviour _behaviour;
    Point _press_point;
    std::uint32_t _layer_mask = 0;
    float _requested_jog_speed = 0.0f;
    bool _released = false;
    bool _pressed = false;
};

} // namespace widgetry
