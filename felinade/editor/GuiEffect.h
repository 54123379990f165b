#pragma once

#include "felinade/editor/GuiPart.h"
#include "felinade/editor/ListenerBase.h"
#include "widgetry/controls/FlipFlop.h"
#include "widgetry/controls/Knob.h"
#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"

#include <array>

namespace felinade {

class FelinadeGui;

// The controls of the face: four knobs and the switch, each with its listener, placed at the
// face's anchors and bound to their parameters (knobs: 1 Bof, 2 Gauloises, 4 Oignons,
// 5 Vin Rouge; switch: 3 Nuclear Power). Every knob points lower left at value 0, straight up
// at 0.5 and lower right at 1 (a 270° clockwise sweep). Editor thread.
class GuiEffect : public GuiPart {
public:
    static constexpr int nbr_knobs = 4;

    // Where a knob sits on the face at scale 1, and what it shows.
    struct KnobPlace {
        const char* pointer_picture;
        widgetry::Point anchor;
        widgetry::Rect box; // relative to the anchor
        int param_index;
        float angle_offset; // turns at value 0
    };
    static const std::array<KnobPlace, nbr_knobs> knob_places;

    static constexpr widgetry::Point switch_anchor{334, 74};
    static constexpr widgetry::Rect switch_box{0, 0, 39, 25};
    static constexpr int switch_param_index = 3;

    // The editor whose pictures, bindings and control root the part uses (not owned).
    void set_owner(FelinadeGui& owner) { _owner = &owner; }
    // Configures, places, binds and adds the five controls at scale 1 (the owner must be
    // set).
    void build() override;
    // Gives the controls the pictures of the face at scale (1 or 2, loaded by the owner) and
    // places them for it: anchors, boxes and pointer distances times scale.
    void set_scale(int scale) override;

    widgetry::Knob& use_knob(int k) { return _knobs[static_cast<std::size_t>(k)].control; }
    ListenerBase& use_knob_listener(int k) { return _knobs[static_cast<std::size_t>(k)].listener; }
    widgetry::FlipFlop& use_switch() { return _switch.control; }
    ListenerBase& use_switch_listener() { return _switch.listener; }

private:
    template <typename Control>
    struct Pair {
        ListenerBase listener;
        Control control;
    };

    void build_knob(Pair<widgetry::Knob>& pair, const KnobPlace& place);
    void place_knob(widgetry::Knob& knob, const KnobPlace& place, int scale);
    void build_switch();
    void place_switch(int scale);

    FelinadeGui* _owner = nullptr;
    std::array<Pair<widgetry::Knob>, nbr_knobs> _knobs;
    Pair<widgetry::FlipFlop> _switch;
};

} // namespace felinade
