#pragma once

#include "widgetry/controls/HighlightInterface.h"

#include <array>
#include <cstdint>

namespace widgetry {

// The four highlight slots and the mask of the ones that are set.
class HighlightMixin : public virtual HighlightInterface {
public:
    void set_highlight(int slot, const Picture& picture) override;
    void clear_highlight(int slot) override;
    bool has_highlight(int slot) const override;
    Picture& get_highlight(int slot) override;
    const Picture& get_highlight(int slot) const override;

private:
    static bool is_slot(int slot) { return slot >= 0 && slot < nbr_slots; }

    std::array<Picture, nbr_slots> _slots;
    std::uint32_t _mask = 0;
    // Answered for slots outside 0 to 3.
    Picture _none;
};

} // namespace widgetry
