#pragma once

namespace widgetry {

// A node of a pop-up menu model (a list, an item or a delimiter). Only shown nodes become
// entries of the native menu.
class MenuNodeInterface {
public:
    virtual ~MenuNodeInterface() = default;

    bool is_shown() const { return _shown; }
    void set_shown(bool shown) { _shown = shown; }

private:
    bool _shown = true;
};

} // namespace widgetry
