#include "resources/pictures/Controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resources::pictures {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double notches_per_pixel = 0.75; // grip marks around a cap's rim, per pixel of radius

// Geometry of the switch inside a state picture: the thumb, and the rail it slides on, which
// runs from 4 to 35 pixels into the switch's box (each state carries the part it shows).
constexpr double thumb_width = 22.0;
constexpr double thumb_top = 3.0, thumb_bottom = 22.0;
constexpr double rail_y = 12.5, rail_width = 3.0;
constexpr double rail_start = 4.0, rail_end = 35.0; // in the switch's box

} // namespace

Canvas draw_knob(const KnobLayout& k, int scale) {
    Canvas c(k.width, k.height, scale);
    // The hotspot's pixel is the turning centre, so the cap is centred on that pixel's middle.
    const Vec centre{k.hotspot_x + c.get_half_pixel(), k.hotspot_y + c.get_half_pixel()};
    const double r = k.cap_radius;
    const double line = std::max(1.5, r / 12.0);
    c.fill_circle(centre, r, Canvas::black);
    // A fine white ring inside the rim, and grip notches on the rim: bakelite café knobs.
    c.stroke_circle(centre, r * 0.74, std::max(1.0, line * 0.6), Canvas::white);
    const double notch = std::max(1.5, r * 0.1);
    const int notches = static_cast<int>(std::lround(r * notches_per_pixel));
    for (int i = 0; i < notches; ++i) {
        const double a = two_pi * i / notches;
        c.line(polar(centre, r - notch, a), polar(centre, r - 0.6, a), 1.0, Canvas::white);
    }
    c.fill_circle(centre, r * 0.62, Canvas::black);
    // The indicator: a white bar from near the centre to the rim, with a dot at its tip.
    const double a = two_pi * indicator_turns(k);
    c.line(polar(centre, r * 0.18, a), polar(centre, r * 0.86, a), line * 1.4, Canvas::white);
    c.fill_circle(polar(centre, r * 0.86, a), line * 1.1, Canvas::white);
    return c;
}

Canvas draw_switch(bool on, int scale) {
    Canvas c(switch_picture_width, switch_picture_height, scale);
    // Off: a white thumb at the left end of the rail. On: a black thumb at the right end
    // (the picture itself is drawn 8 pixels further right).
    const double x0 = on ? switch_picture_width - thumb_width - 1.0 : 1.0;
    const double x1 = x0 + thumb_width;
    const double shift = on ? switch_on_shift : 0.0; // of this picture within the box
    const double rail_half_cap = rail_width / 2.0;
    c.line({std::max(rail_start, shift + rail_half_cap) - shift, rail_y},
           {std::min(rail_end, shift + switch_picture_width - rail_half_cap) - shift, rail_y},
           rail_width, Canvas::black);
    c.fill_rounded_rect(x0, thumb_top, x1, thumb_bottom, 4.0, Canvas::black);
    if (on) {
        // Three white grip lines on the black thumb.
        for (int i = -1; i <= 1; ++i) {
            const double x = (x0 + x1) / 2.0 + i * 4.0;
            c.line({x, thumb_top + 5.0}, {x, thumb_bottom - 5.0}, 1.5, Canvas::white);
        }
    } else {
        c.fill_rounded_rect(x0 + 2.0, thumb_top + 2.0, x1 - 2.0, thumb_bottom - 2.0, 2.5,
                            Canvas::white);
        for (int i = -1; i <= 1; ++i) {
            const double x = (x0 + x1) / 2.0 + i * 4.0;
            c.line({x, thumb_top + 5.0}, {x, thumb_bottom - 5.0}, 1.5, Canvas::black);
        }
    }
    return c;
}

Canvas draw_drag_arrow(int scale) {
    Canvas c(arrow_size, arrow_size, scale);
    const double cx = arrow_hotspot + c.get_half_pixel();
    constexpr double top = 1.0, bottom = 18.0, head = 6.0, half_width = 5.5;
    c.line({cx, top + 3.0}, {cx, bottom - 3.0}, 2.5, Canvas::white);
    c.fill_polygon({{cx, top}, {cx + half_width, top + head}, {cx - half_width, top + head}},
                   Canvas::white);
    c.fill_polygon(
        {{cx, bottom}, {cx - half_width, bottom - head}, {cx + half_width, bottom - head}},
        Canvas::white);
    return c;
}

} // namespace resources::pictures
