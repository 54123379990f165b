#pragma once

#include "widgetry/pictures/Picture.h"

namespace widgetry {

// Four highlight slots (0 to 3), each holding a Picture that a control draws over itself while
// the slot's highlight flag is on.
class HighlightInterface {
public:
    static constexpr int nbr_slots = 4;

    virtual ~HighlightInterface() = default;

    // Copies picture into slot (0 to 3; others are ignored).
    virtual void set_highlight(int slot, const Picture& picture) = 0;
    // Empties slot.
    virtual void clear_highlight(int slot) = 0;
    virtual bool has_highlight(int slot) const = 0;
    // The picture of slot (an empty Picture for a slot outside 0 to 3).
    virtual Picture& get_highlight(int slot) = 0;
    virtual const Picture& get_highlight(int slot) const = 0;
};

} // namespace widgetry
