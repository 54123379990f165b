#pragma once

#include "widgetry/menus/MenuNodeInterface.h"

#include <string>

namespace widgetry {

// A separator of a pop-up menu; with a label it becomes a greyed heading such as
// "--- Name -------------------------------" (40 characters for short labels).
class MenuDelimiter : public MenuNodeInterface {
public:
    static constexpr std::size_t heading_width = 40;
    static constexpr std::size_t max_label_bytes = 122;

    explicit MenuDelimiter(std::string label = {}) : _label(std::move(label)) {}

    bool has_label() const { return !_label.empty(); }
    const std::string& get_label() const { return _label; }
    // The heading text: three '-', a space, the label (cut to 122 bytes), then, while shorter
    // than 40 characters, a space and '-' up to the 40th character.
    std::string get_display_text() const;

private:
    std::string _label;
};

} // namespace widgetry
