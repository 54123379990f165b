/*
 * Builds a menu heading by padding the cut label with dashes to a fixed width.
 */
#include "widgetry/menus/MenuDelimiter.h"

namespace widgetry {

std::string MenuDelimiter::get_display_text() const {
    std::string text = "--- " + _label.substr(0, max_label_bytes);
    // A label of 36 bytes or more already fills the 40, so it gets neither space nor dashes.
    if (text.size() < heading_width) {
        text += ' ';
        text.resize(heading_width, '-');
    }
    return text;
}

} // namespace widgetry
