/*
 * Keeps a picture and a mask bit for each slot; setting and clearing change both together, so
 * has_highlight needs only the mask.
 */
#include "widgetry/controls/HighlightMixin.h"

namespace widgetry {

void HighlightMixin::set_highlight(int slot, const Picture& picture) {
    if (is_slot(slot)) {
        _slots[slot] = picture;
        _mask |= 1u << slot;
    }
}

void HighlightMixin::clear_highlight(int slot) {
    if (is_slot(slot)) {
        _mask &= ~(1u << slot);
        _slots[slot] = Picture();
    }
}

bool HighlightMixin::has_highlight(int slot) const {
    return is_slot(slot) && (_mask & (1u << slot)) != 0;
}

// _none is emptied on each call, since an earlier caller may have written through the reference it
// got.
Picture& HighlightMixin::get_highlight(int slot) {
    _none = Picture();
    return is_slot(slot) ? _slots[slot] : _none;
}

const Picture& HighlightMixin::get_highlight(int slot) const {
    return is_slot(slot) ? _slots[slot] : _none;
}

} // namespace widgetry
