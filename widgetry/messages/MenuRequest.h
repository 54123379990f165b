#pragma once

#include "widgetry/messages/MessageUp.h"
#include "widgetry/tree/Point.h"

namespace widgetry {

class MenuList;

// Opens the pop-up menu described by menu (not owned; it must outlive the menu) at position
// (window coordinates).
class MenuRequest : public MessageUp {
public:
    MenuRequest(MenuList& menu_, Point position_) : menu(&menu_), position(position_) {}

    MenuList* menu;
    Point position;
};

} // namespace widgetry
