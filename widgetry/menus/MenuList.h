#pragma once

#include "widgetry/menus/MenuNodeInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace widgetry {

class MenuItem;

// A menu or submenu: a label and ordered children (not owned; they must outlive the list).
class MenuList : public MenuNodeInterface {
public:
    explicit MenuList(std::string label = {}) : _label(std::move(label)) {}

    void add(MenuNodeInterface& child) { _children.push_back(&child); }
    const std::vector<MenuNodeInterface*>& get_children() const { return _children; }
    const std::string& get_label() const { return _label; }
    void set_checked(bool checked) { _checked = checked; }
    bool is_checked() const { return _checked; }

    // The item with command_id, searched depth-first through the submenus; null when none.
    MenuItem* find_item(std::int32_t command_id) const;

private:
    std::string _label;
    std::vector<MenuNodeInterface*> _children;
    bool _checked = false;
};

} // namespace widgetry
