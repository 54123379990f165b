/*
 * Turns a menu model into a native pop-up menu, tracks it and reports the choice. Building is
 * recursive: build and add_nodes call each other once for each shown submenu. open then blocks in
 * the system's menu loop until the user is done. _menu is set only during that call, so it also
 * serves as the flag that refuses a second open and tells close whether there is a menu to end.
 */
#include "widgetry/win32/MenuWin32.h"

#include "widgetry/menus/MenuDelimiter.h"
#include "widgetry/menus/MenuItem.h"
#include "widgetry/menus/MenuList.h"
#include "widgetry/messages/MenuRequest.h"

namespace widgetry {

MenuWin32::~MenuWin32() {
    detach();
}

void MenuWin32::detach() {
    close();
    _parent = nullptr;
}

void MenuWin32::add_nodes(HMENU menu, const MenuList& model) {
    for (MenuNodeInterface* node : model.get_children()) {
        if (node == nullptr || !node->is_shown()) {
            continue;
        }
        if (const auto* list = dynamic_cast<const MenuList*>(node)) {
            const UINT checked = list->is_checked() ? MF_CHECKED : MF_UNCHECKED;
            // A submenu attached with MF_POPUP belongs to its parent menu, so the single
            // DestroyMenu in open frees the nested menus too.
            AppendMenuA(menu, MF_POPUP | MF_STRING | checked,
                        reinterpret_cast<UINT_PTR>(build(*list)), list->get_label().c_str());
        } else if (const auto* item = dynamic_cast<const MenuItem*>(node)) {
            const UINT flags = MF_STRING | (item->is_disabled() ? MF_GRAYED : MF_ENABLED) |
                               (item->is_checked() ? MF_CHECKED : MF_UNCHECKED);
            const UINT_PTR id = static_cast<UINT_PTR>(item->get_command_id()) + native_id_offset;
            AppendMenuA(menu, flags, id, item->get_display_text().c_str());
        } else if (const auto* delimiter = dynamic_cast<const MenuDelimiter*>(node)) {
            if (delimiter->get_label().empty()) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                // Grayed and disabled, so the heading cannot be picked and its id of 0 never comes
                // back as a choice.
                AppendMenuA(menu, MF_STRING | MF_GRAYED | MF_DISABLED, 0,
                            delimiter->get_display_text().c_str());
            }
        }
    }
}

HMENU MenuWin32::build(const MenuList& model) {
    const HMENU menu = CreatePopupMenu();
    if (menu != nullptr) {
        add_nodes(menu, model);
    }
    return menu;
}

int MenuWin32::open(const MenuRequest& request) {
    if (_parent == nullptr || request.menu == nullptr || _menu != nullptr) {
        return -1;
    }
    _menu = build(*request.menu);
    if (_menu == nullptr) {
        return -1;
    }
    POINT position{request.position.x, request.position.y};
    ClientToScreen(_parent, &position);
    // TPM_RETURNCMD makes the call return the chosen id itself instead of having the system post
    // WM_COMMAND to the window.
    const UINT_PTR chosen = static_cast<UINT_PTR>(
        TrackPopupMenu(_menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                       position.x, position.y, 0, _parent, nullptr));
    // The menu is destroyed and _menu cleared before the item is notified, so whatever choose
    // triggers can open another menu.
    DestroyMenu(_menu);
    _menu = nullptr;
    // Command id 5 was added as 6 and turns back into 5 here; a dismissed menu returns 0 and
    // notifies nobody.
    if (chosen >= native_id_offset) {
        const auto command_id = static_cast<std::int32_t>(chosen - native_id_offset);
        if (MenuItem* item = request.menu->find_item(command_id)) {
            item->choose();
        }
    }
    return 0;
}

int MenuWin32::close() {
    if (_menu == nullptr) {
        return -1;
    }
    // Ends the system's menu loop; open then destroys the menu.
    EndMenu();
    return 0;
}

} // namespace widgetry
