#pragma once

#include "widgetry/MessageUp.h"
#include "widgetry/Point.h"

namespace widgetry {

class MenuNodeInterface;

// Opens the pop-up menu described by menu (not owned; it must outlive the menu) at position
// (window coordinates).
class MenuRequest : public MessageUp {
public:
    MenuRequest(MenuNodeInterface& menu_, Point position_) : menu(&menu_), position(position_) {}

    MenuNodeInterface* menu;
    Point position;
};

} // namespace widgetry
