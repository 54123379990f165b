#pragma once

namespace widgetry {

class MenuRequest;

// A window's pop-up menu service.
class MenuInterface {
public:
    virtual ~MenuInterface() = default;

    // Shows the menu of request and notifies the chosen item's target; 0 or -1.
    virtual int open(const MenuRequest& request) = 0;
    // Closes it; 0 or -1.
    virtual int close() = 0;
};

} // namespace widgetry
