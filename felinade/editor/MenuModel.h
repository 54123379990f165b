#pragma once

#include "widgetry/menus/MenuDelimiter.h"
#include "widgetry/menus/MenuItem.h"
#include "widgetry/menus/MenuList.h"
#include "widgetry/menus/MenuTargetInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace felinade {

// A pop-up menu built for one showing: owns its lists, items and delimiters, and runs the
// action of the item chosen. Rebuilt (clear, then add) before each showing. Editor thread.
class MenuModel : public widgetry::MenuTargetInterface {
public:
    using Action = std::function<void()>;

    MenuModel() = default;
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    widgetry::MenuList& use_root() { return *_root; }
    // Empties the menu.
    void clear();
    widgetry::MenuList& add_list(widgetry::MenuList& parent, const std::string& label);
    widgetry::MenuItem& add_item(widgetry::MenuList& parent, const std::string& label,
                                 Action action, bool checked = false, bool disabled = false);
    void add_delimiter(widgetry::MenuList& parent, const std::string& label = {});

    // The first item, depth-first, whose label is label; null when none.
    widgetry::MenuItem* find_item(const std::string& label) const;

    void menu_item_chosen(widgetry::MenuItem& item) override;

private:
    std::unique_ptr<widgetry::MenuList> _root = std::make_unique<widgetry::MenuList>();
    std::vector<std::unique_ptr<widgetry::MenuNodeInterface>> _nodes;
    std::vector<widgetry::MenuItem*> _items;
    std::map<std::int32_t, Action> _actions;
};

} // namespace felinade
