#pragma once

#include "widgetry/controls/ControlInterface.h"
#include "widgetry/controls/HighlightMixin.h"
#include "widgetry/controls/PictureSlot.h"

#include <cstdint>
#include <vector>

namespace widgetry {

// A switch between states (two by default): a press flips the value between 0 and 1 (flag
// 200) and, with a transition time, animates the change with a 30 ms timer; the state picture
// drawn follows the animated position, so the new state shows after half the transition.
// Editor thread; drawing never allocates.
class FlipFlop : public ControlInterface, public HighlightMixin {
public:
    FlipFlop();

    // count states (at least 1), all empty.
    void set_state_count(int count);
    void set_state_picture(int index, const Picture& picture);
    // Seconds; 0 switches at once.
    void set_transition_time(double seconds) { _transition_time = seconds; }
    void set_background_picture(const Picture& picture);
    void set_overlay_picture(const Picture& picture, float opacity_factor);
    void set_focus_picture(const Picture& picture);
    void set_opacity(float opacity) { _opacity = opacity; }
    // Also animate changes made from outside (drawing notices them).
    void set_follow_outside_changes(bool follow) { _follow_outside_changes = follow; }

    // What is drawn, 0…1.
    double get_display_position() const { return _display_position; }
    bool is_animating() const { return _timer_id >= 0; }

    void cancel_interaction() override;
    void set_focus(bool focus) override;
    void show_highlight(int slot, bool on) override;

protected:
    int on_redraw(Redraw& message) override;
    int on_mouse_click(MouseClick& message) override;
    int on_notify(Notify& message) override;

private:
    enum Layer : std::uint32_t {
        background_layer = 1,
        overlay_layer = 2,
        focus_layer = 4,
    };

    void start_animation();
    int state_to_draw() const;

    Picture _background;
    Picture _overlay;
    Picture _focus_picture;
    std::vector<PictureSlot> _states;
    double _transition_time = 0.0;
    float _overlay_factor = 0.0f;
    float _opacity = 1.0f;
    double _start_time = 0.0;
    double _display_position = 0.0;
    std::uint32_t _layer_mask = 0;
    std::int32_t _timer_id = -1;
    float _last_drawn_value = 0.0f;
    bool _follow_outside_changes = false;
};

} // namespace widgetry
