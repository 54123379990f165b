/*
 * Sets up the knobs and the two-state switch of the face and fits them to a scale. Building gives
 * each control its fixed settings, places it at the smallest scale, binds it through the owner and
 * adds it to the control root. A change of scale repeats only the placing, so bindings are left
 * alone. Placing fetches the pictures from the owner each time, which is why the owner has to load
 * that scale first.
 */
#include "felinade/editor/GuiEffect.h"

#include "felinade/editor/FelinadeGui.h"
#include "widgetry/window/DisplayScale.h"

namespace felinade {

namespace {

// Shared by the four knobs: no film strip, one range per 256 pixels of vertical drag, a 270°
// clockwise sweep, the pointer picture turned about its hotspot on the anchor.
constexpr int knob_frame_count = 1;
constexpr std::int32_t knob_pixels_per_range = 256;
constexpr float knob_horizontal_factor = 0.03125f;
// Counted in turns over the whole range: -0.75 × 360° = -270°, the minus sign giving the clockwise
// sweep.
constexpr float knob_angle_scale = -0.75f;
constexpr float knob_radius = 0.0f;
constexpr float knob_jog_factor = 1.0f;
constexpr const char* drag_picture = "arw_06";

constexpr double switch_transition_s = 0.1;
constexpr const char* switch_off_picture = "ff_01_00";

} // namespace

// Boxes are relative to their anchors: the first knob covers 254 to 334 across and 186 to 266
// down. The last number is in turns, so 0.125 is 45°.
const std::array<GuiEffect::KnobPlace, GuiEffect::nbr_knobs> GuiEffect::knob_places = {{
    {"kn_01_spn", {294, 226}, {-40, -40, 40, 40}, 1, 0.5417f},
    {"kn_02_spn", {57, 150}, {-24, -24, 24, 24}, 2, 0.125f},
    {"kn_03_spn", {64, 223}, {-24, -24, 24, 24}, 4, 0.575f},
    {"kn_04_spn", {64, 294}, {-32, -32, 32, 32}, 5, 0.375f},
}};

void GuiEffect::build() {
    for (std::size_t k = 0; k < _knobs.size(); ++k) {
        build_knob(_knobs[k], knob_places[k]);
    }
    build_switch();
}

void GuiEffect::set_scale(int scale) {
    for (std::size_t k = 0; k < _knobs.size(); ++k) {
        // Both arrays have nbr_knobs entries, so one index pairs a knob with its place, here as in
        // build.
        place_knob(_knobs[k].control, knob_places[k], scale);
    }
    place_switch(scale);
}

void GuiEffect::build_knob(Pair<widgetry::Knob>& pair, const KnobPlace& place) {
    widgetry::Knob& knob = pair.control;
    knob.set_frame_count(knob_frame_count);
    knob.set_horizontal_factor(knob_horizontal_factor);
    knob.set_angle_scale(knob_angle_scale);
    knob.set_angle_offset(place.angle_offset);
    knob.set_radius(knob_radius);
    knob.set_jog_factor(knob_jog_factor);
    knob.set_rotate_pointers(true);
    place_knob(knob, place, widgetry::display_scale::min_scale);
    _owner->bind_control(place.param_index, knob, pair.listener);
    // Added last, so the root receives a knob that is already placed and has been through binding.
    _owner->use_control_root().add_control(knob);
}

void GuiEffect::place_knob(widgetry::Knob& knob, const KnobPlace& place, int scale) {
    using widgetry::display_scale::scaled;
    knob.set_pointer_picture(_owner->get_picture(place.pointer_picture, scale));
    knob.set_drag_picture(_owner->get_picture(drag_picture, scale));
    // The whole range takes the same length on the screen at every scale.
    knob.set_pixels_per_range(scaled(knob_pixels_per_range, scale));
    knob.set_pixel_scale(scale);
    knob.set_box(scaled(place.box, scale));
    knob.set_position(scaled(place.anchor, scale));
}

void GuiEffect::build_switch() {
    widgetry::FlipFlop& flip = _switch.control;
    flip.set_state_count(2);
    flip.set_transition_time(switch_transition_s);
    place_switch(widgetry::display_scale::min_scale);
    _owner->bind_control(switch_param_index, flip, _switch.listener);
    _owner->use_control_root().add_control(flip);
}

void GuiEffect::place_switch(int scale) {
    using widgetry::display_scale::scaled;
    widgetry::FlipFlop& flip = _switch.control;
    // The off and on pictures are loaded next to each other.
    const int off_index = GraphRscMixin::get_picture_index(switch_off_picture);
    flip.set_state_picture(0, _owner->get_picture(off_index, scale));
    // An unknown off picture passes -1 on for both states; adding 1 to it would give 0 and show
    // the table's first picture as the on state.
    flip.set_state_picture(1,
                           _owner->get_picture(off_index < 0 ? off_index : off_index + 1, scale));
    // At scale 2 the 39 × 25 box becomes 78 × 50 and the anchor {334, 74} becomes {668, 148}.
    flip.set_box(scaled(switch_box, scale));
    flip.set_position(scaled(switch_anchor, scale));
}

} // namespace felinade
