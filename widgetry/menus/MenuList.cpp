/*
 * Finds a menu item by command id in a tree of menu nodes, taking children in order.
 */
#include "widgetry/menus/MenuList.h"

#include "widgetry/menus/MenuItem.h"

namespace widgetry {

MenuItem* MenuList::find_item(std::int32_t command_id) const {
    for (MenuNodeInterface* child : _children) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            if (item->get_command_id() == command_id) {
                return item;
            }
        } else if (const auto* list = dynamic_cast<const MenuList*>(child)) {
            // A miss in one submenu only moves the search on to the next sibling; a delimiter
            // matches neither cast and is passed over.
            if (MenuItem* found = list->find_item(command_id)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace widgetry
