#pragma once

namespace widgetry {

// Marks messages about painting (Invalidate, Redraw, RedrawBegin, RedrawEnd). A separate base, so a
// run-time type test can ask for the family.
class GraphicMessage {
public:
    virtual ~GraphicMessage() = default;
};

} // namespace widgetry
