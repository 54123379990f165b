/*
 * Gives each new menu item its command id and passes a choice on to the item's target, if it has
 * one.
 */
#include "widgetry/menus/MenuItem.h"

#include "widgetry/menus/MenuTargetInterface.h"

#include <atomic>

namespace widgetry {

namespace {

// Incremented before it is read, so the first item gets 1.
std::atomic<std::int32_t> menu_id_counter{0};

} // namespace

MenuItem::MenuItem(std::string label, MenuTargetInterface* target)
    : _label(std::move(label)), _command_id(++menu_id_counter), _target(target) {}

void MenuItem::choose() {
    if (_target != nullptr) {
        _target->menu_item_chosen(*this);
    }
}

} // namespace widgetry
