#pragma once

#include "widgetry/controls/ControlInterface.h"

namespace felinade {

// A blinking frame around the control whose parameter waits for a MIDI controller. Shown
// only while a target is set; it never takes the pointer. Editor thread.
class LearnHighlight : public widgetry::ControlInterface {
public:
    static constexpr double half_period_s = 0.25;
    static constexpr std::int32_t margin = 3;
    static constexpr std::int32_t thickness = 2;
    static constexpr std::uint32_t colour = 0xFF3030;

    // The group shows only the controls whose box overlaps its area, so the frame starts with
    // a box of one pixel.
    LearnHighlight() {
        set_focusable(false);
        set_box({0, 0, 1, 1});
    }

    // Pixels per face unit: the frame's margin and thickness grow with the face.
    void set_scale(int scale) { _scale = scale; }
    // Frames area (window coordinates), blinking from now on.
    void start(const widgetry::Rect& area, double now);
    void stop();
    // Turns the frame on or off every half period.
    void tick(double now);

    bool is_running() const { return _running; }
    bool is_lit() const { return _running && _lit; }

protected:
    int on_redraw(widgetry::Redraw& message) override;

private:
    int _scale = 1;
    bool _running = false;
    bool _lit = false;
    double _next_toggle = 0.0;
};

} // namespace felinade
