/*
 * Builds the nodes of a pop-up menu and ties each item's command id to a stored callback. Adding a
 * node creates it here, passes it to its parent by reference and keeps the owning pointer in one
 * flat list. When the menu reports a chosen item, its id looks up the callback to run.
 */
#include "felinade/editor/MenuModel.h"

namespace felinade {

// References obtained earlier from use_root, add_list or add_item dangle after this, so a rebuild
// has to fetch the root again.
void MenuModel::clear() {
    _root = std::make_unique<widgetry::MenuList>();
    _nodes.clear();
    _items.clear();
    _actions.clear();
}

widgetry::MenuList& MenuModel::add_list(widgetry::MenuList& parent, const std::string& label) {
    auto list = std::make_unique<widgetry::MenuList>(label);
    widgetry::MenuList& added = *list;
    _nodes.push_back(std::move(list));
    parent.add(added);
    return added;
}

widgetry::MenuItem& MenuModel::add_item(widgetry::MenuList& parent, const std::string& label,
                                        Action action, bool checked, bool disabled) {
    auto item = std::make_unique<widgetry::MenuItem>(label, this);
    widgetry::MenuItem& added = *item;
    added.set_checked(checked);
    added.set_disabled(disabled);
    _actions[added.get_command_id()] = std::move(action);
    _items.push_back(&added);
    _nodes.push_back(std::move(item));
    parent.add(added);
    return added;
}

void MenuModel::add_delimiter(widgetry::MenuList& parent, const std::string& label) {
    auto delimiter = std::make_unique<widgetry::MenuDelimiter>(label);
    parent.add(*delimiter);
    _nodes.push_back(std::move(delimiter));
}

widgetry::MenuItem* MenuModel::find_item(const std::string& label) const {
    // Searches in the order of adding, so the earlier of two equal labels wins.
    for (widgetry::MenuItem* item : _items) {
        if (item->get_label() == label) {
            return item;
        }
    }
    return nullptr;
}

void MenuModel::menu_item_chosen(widgetry::MenuItem& item) {
    const auto it = _actions.find(item.get_command_id());
    if (it == _actions.end() || item.is_disabled() || !it->second) {
        return;
    }
    // A copy, so that an action that rebuilds the menu does not destroy what runs.
    const Action action = it->second;
    action();
}

} // namespace felinade
