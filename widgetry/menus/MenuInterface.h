#pragma once

namespace widgetry {

class FontInterface;
class MenuRequest;

// A window's pop-up menu service.
class MenuInterface {
public:
    virtual ~MenuInterface() = default;

    // Shows the menu of request and notifies the chosen item's target; 0 or -1.
    virtual int open(const MenuRequest& request) = 0;
    // Closes it; 0 or -1.
    virtual int close() = 0;
    // The face's scale (1 or 2): a menu drawn by the toolkit grows with it.
    virtual void set_scale(int /*scale*/) {}
    // The face's font at that scale (not owned; null: the platform's own): a menu drawn by
    // the toolkit writes its rows with it.
    virtual void set_font(const FontInterface* /*font*/) {}
};

} // namespace widgetry
