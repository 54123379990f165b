/*
 * Draws a blinking frame around a given area. Starting sets the box and lights the frame, ticks
 * flip it once the due time is reached, and each flip invalidates the control so that the redraw
 * paints it or leaves it out.
 */
#include "felinade/editor/LearnHighlight.h"

#include "felinade/editor/OverlayPaint.h"

namespace felinade {

void LearnHighlight::start(const widgetry::Rect& area, double now) {
    // Invalidates the old place before the box moves away from it.
    stop();
    // The parent group sits at the window's origin, so relative and window coordinates agree.
    const std::int32_t m = margin * _scale;
    // For an 80 × 80 area at scale 2, m is 6 and the box runs from -6 to 86 both ways.
    set_box({-m, -m, area.get_width() + m, area.get_height() + m});
    set_position(area.get_origin());
    _running = true;
    _lit = true;
    _next_toggle = now + half_period_s;
    invalidate();
}

void LearnHighlight::stop() {
    if (_running) {
        invalidate();
    }
    _running = false;
    _lit = false;
}

void LearnHighlight::tick(double now) {
    if (_running && now >= _next_toggle) {
        _lit = !_lit;
        // Counted from now, so a late tick flips once instead of catching up.
        _next_toggle = now + half_period_s;
        invalidate();
    }
}

int LearnHighlight::on_redraw(widgetry::Redraw& message) {
    if (is_lit()) {
        overlay_paint::frame(message, get_box().moved(get_absolute_position()), thickness * _scale,
                             colour);
    }
    return 0;
}

} // namespace felinade
