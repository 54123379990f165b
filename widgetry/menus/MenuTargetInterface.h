#pragma once

#include <cstdint>

namespace widgetry {

class MenuItem;

// Hears that the user chose a menu item.
class MenuTargetInterface {
public:
    virtual ~MenuTargetInterface() = default;
    virtual void menu_item_chosen(MenuItem& item) = 0;
};

} // namespace widgetry
